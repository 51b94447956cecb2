// The Preset page's audition of the chosen cue: what a stem or an
// alternative mix plays, the play marks and their repainting, and the
// waveform of what plays.
#include "ui/pages/preset/PresetStemList.h"

#include "ui/AppState.h"
#include "ui/AsyncDialogs.h"
#include "ui/Palette.h"
#include "ui/widgets/WaveformView.h"

namespace brenlow::ui
{

//==============================================================================
void PresetPage::AuditionRepainter::timerCallback()
{
    // Each tick repaints the waveform and the play marks at the 12 Hz set by startAudition, so the
    // playhead and the stop squares follow the preview engine while it plays.
    page.refreshWaveform();
    page.refreshSubmixViews();

    // The refresh comes before this check, so the final tick still hides the waveform and restores
    // the play triangles before the timer stops itself. startAudition starts it again on the next
    // audition.
    if (! page.appState.preview.isPlaying() && ! page.appState.preview.isLoading())
        stopTimer();
}

//==============================================================================
juce::String PresetPage::stemAuditionKey (const juce::String& stemId) const
{
    // The key holds the selected cue as well as the stem, so the same stem in another cue counts
    // as a different audition. For cue "c1" and stem "bass" the key is "presetstem:c1:bass", and
    // isOurAudio recognises it by its prefix.
    return "presetstem:" + selectedCueId + ":" + stemId;
}

juce::String PresetPage::submixAuditionKey (const juce::String& mixId) const
{
    return "presetmix:" + selectedCueId + ":" + mixId;
}

// Returns the selected cue's files for one stem, leaving out tracks that failed to read or have no
// samples. With no stem or no cue chosen the list is empty, so under All cues nothing plays.
juce::Array<juce::File> PresetPage::filesForStem (const juce::String& stemId) const
{
    juce::Array<juce::File> files;

    if (stemId.isEmpty() || selectedCueId.isEmpty())
        return files;

    for (auto& track : session.getTracks())
        if (track.groupId == selectedCueId && track.stemId == stemId && track.readError.isEmpty()
            && track.info.lengthInSamples > 0)
            files.add (track.file);

    return files;
}

// Walks the schema's stems in their order and adds the files of each stem the mix includes.
// submixIncludes applies the selected cue's exceptions, so what plays matches the ticks shown.
juce::Array<juce::File> PresetPage::filesForSubmix (const SubmixDefinition& mix) const
{
    juce::Array<juce::File> files;

    for (auto& stem : session.getPreset().schema.stems)
        if (submixIncludes (mix, stem.id))
            files.addArray (filesForStem (stem.id));

    return files;
}

void PresetPage::startAudition (const juce::Array<juce::File>& files, const juce::String& label,
                                const juce::String& key)
{
    auto& preview = appState.preview;

    // The device check comes before the empty check, so the notice appears even when there would
    // be nothing to play.
    if (! preview.hasDevice())
    {
        dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "No audio output",
                             juce::String ("Corvane") + " could not open an audio device, so auditioning is "
                                                        "unavailable.\n\n"
                                 + preview.getDeviceError(),
                             this);
        return;
    }

    if (files.isEmpty())
        return;

    // The key is handed on with the files; isAuditioning later compares against it through
    // isActive to pick which play cell shows a stop mark.
    preview.toggle (files, session.getPreset().exportSettings.masterSampleRate, label, key, 0.0,
                    PreviewEngine::fromFirstSound);

    // The timer is started only when it is idle, so clicking another cell during playback does not
    // restart it.
    if (! auditionRepainter->isTimerRunning())
        auditionRepainter->startTimerHz (12);

    // Repainting here changes the play mark at once, without waiting for the first timer tick.
    refreshSubmixViews();
}

void PresetPage::auditionStem (const juce::String& stemId)
{
    // An unknown stem id plays nothing; a known stem's display name becomes the preview's label.
    if (const auto* stem = session.getPreset().schema.findById (stemId))
        startAudition (filesForStem (stemId), stem->displayName, stemAuditionKey (stemId));
}

void PresetPage::auditionSubmix (const SubmixDefinition& mix)
{
    startAudition (filesForSubmix (mix), mix.name, submixAuditionKey (mix.id));
}

void PresetPage::toggleAudition()
{
    // While any of this page's audio is playing or loading, the toggle stops it, whichever stem or
    // mix it was. Otherwise it plays the stem being edited, but only when a cue is chosen.
    if (isOurAudio())
    {
        appState.preview.stop();
        refreshSubmixViews();
        return;
    }

    if (selectedCueId.isNotEmpty() && editingStemId.isNotEmpty())
        auditionStem (editingStemId);
}

bool PresetPage::isOurAudio() const
{
    const auto& preview = appState.preview;
    const auto key = preview.getCurrentKey();
    // Audio counts as ours by its key prefix alone, whatever cue it came from, so previews started
    // elsewhere are neither shown in the waveform nor stopped by toggleAudition.
    return (preview.isPlaying() || preview.isLoading())
        && (key.startsWith ("presetstem:") || key.startsWith ("presetmix:"));
}

bool PresetPage::isAuditioning (const juce::String& key) const
{
    const auto& preview = appState.preview;
    // Both conditions are needed: a finished preview can keep its key, and its cell must fall back
    // to a play triangle.
    return preview.isActive (key) && (preview.isPlaying() || preview.isLoading());
}

void PresetPage::refreshWaveform()
{
    auto& preview = appState.preview;

    if (! isOurAudio())
    {
        // A playhead of -1 hides the playhead. Clearing the tag makes the next audition fetch its
        // envelope afresh, and repainting the freed area lets paint draw the stem name box that
        // shares these bounds.
        waveformView->setPlayheadProportion (-1.0);
        shownEnvelopeKey.clear();

        if (waveformView->isVisible())
        {
            waveformView->setVisible (false);
            repaint (waveformView->getBounds());
        }
        return;
    }

    const auto loadedKey = preview.getLoadedKey();
    const auto tag = loadedKey + "@" + juce::String (preview.getWindow().startSeconds, 3);

    if (loadedKey.isNotEmpty() && tag != shownEnvelopeKey)
    {
        shownEnvelopeKey = tag;
        const auto envelope = preview.getEnvelope();
        // An empty envelope clears the view, so the previous audition's shape does not stay on
        // screen.
        if (envelope.maxs.empty())
            waveformView->clearEnvelope();
        else
            waveformView->setEnvelope (envelope);
    }

    if (preview.isLoading())
    {
        waveformView->setLoadingText ("Preparing");
        waveformView->setLoadingProgress (preview.getLoadProgress());
    }

    waveformView->setLoading (preview.isLoading());
    waveformView->setPlayheadProportion (preview.getProportionWithinWindow());
    waveformView->setVisible (true);
}

void PresetPage::drawPlayGlyph (juce::Graphics& g, juce::Rectangle<int> cell, bool playing, bool enabled)
{
    // A cell with no width, or a cell marked disabled, draws nothing.
    if (cell.getWidth() <= 0 || ! enabled)
        return;

    const auto& palette = detail::activePalette;
    // The glyph sits in a 14-pixel square centred in the cell. For a cell at x 100 that is 18
    // wide, x is 100 + 4 / 2 = 102.
    const auto x = (float) (cell.getX() + (cell.getWidth() - 14) / 2);
    const auto y = (float) (cell.getY() + (cell.getHeight() - 14) / 2);
    g.setColour (playing ? palette.accent : palette.textSecondary);

    // While playing, the glyph is a 7-pixel rounded stop square in the accent colour; otherwise it
    // is a play triangle in the secondary text colour.
    if (playing)
    {
        g.fillRoundedRectangle (x + 3.5f, y + 3.5f, 7.0f, 7.0f, 1.5f);
        return;
    }

    juce::Path triangle;
    triangle.addTriangle (x + 4.0f, y + 2.0f, x + 4.0f, y + 12.0f, x + 11.0f, y + 7.0f);
    g.fillPath (triangle);
}

} // namespace brenlow::ui
