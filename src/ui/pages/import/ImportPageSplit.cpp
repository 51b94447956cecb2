// The import step's splitting: the split marker on the timeline views, the
// "S" key and the views' menu that offer a split, the name prompt, and the job
// that writes both halves on the worker thread while the page shows it busy.
#include "ui/pages/import/ImportPage.h"

#include "core/audio/MemoryBudget.h"
#include "core/audio/SplitTrack.h"
#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"
#include "core/model/Types.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/NamePrompt.h"

namespace brenlow::ui
{
namespace
{
// Handed to splitTrack as the request's crossfade length, in milliseconds.
constexpr double splitCrossfadeMs = 5.0;
} // namespace

// What a split left behind, for the message thread.
struct ImportPage::SplitOutcome
{
    // Stays false unless splitTrack reports success; finishSplit uses it to choose between showing
    // the failure notice and replacing the track with its two halves.
    bool ok = false;
    juce::String error;
    juce::String trackId;
    // firstOutput is the track's current file. The job moves that file aside and then writes the
    // first half back to the same path. keptSource is a free name in the same folder, ending in
    // "_splitted", where the original is kept.
    juce::File firstOutput, secondOutput, keptSource;
};

// Moves the source aside, writes both halves and, after a failure, gives the
// source its name back. Every file operation of a split happens here, so the
// files end up consistent even when the page has gone meanwhile.
class ImportPage::SplitJob : public juce::ThreadPoolJob
{
public:
    // The page is held through a SafePointer, so the job can run to its end even if the page is
    // deleted meanwhile. The plan is moved in and filled in on the worker thread.
    SplitJob (ImportPage& owner, SplitOutcome plan, double splitSeconds)
        : juce::ThreadPoolJob ("split"), page (&owner), outcome (std::move (plan)), seconds (splitSeconds)
    {
    }

    JobStatus runJob() override
    {
        const auto source = outcome.firstOutput;

        // Renaming first frees the original path for the first half. If the rename fails, nothing
        // has been written and the source keeps its name and content.
        if (! source.moveFileTo (outcome.keptSource))
        {
            outcome.error = "The original could not be renamed. It may be open in another program.";
        }
        else
        {
            SplitRequest request;
            request.source = outcome.keptSource;
            request.splitSeconds = seconds;
            request.firstOutput = source;
            request.secondOutput = outcome.secondOutput;
            request.crossfadeMs = splitCrossfadeMs;

            // Reads the moved original and writes the part before the split time to the old path
            // and the rest to the new name.
            const auto result = splitTrack (request);
            outcome.ok = result.ok;

            if (! result.ok)
            {
                outcome.error = result.error;

                // The original is moved back only after a failed split; after a success it stays
                // under keptSource.
                if (! outcome.keptSource.moveFileTo (source))
                    outcome.error << "\n\nThe original could not be given its name back. It is now '"
                                  << paths::displayPathOf (outcome.keptSource)
                                  << "'; rename it yourself, or later imports will pass it by as already split.";
            }
        }

        // The outcome is captured by value so it outlives the job. finishSplit runs on the message
        // thread only if the page still exists; otherwise the files stay as the job left them.
        juce::MessageManager::callAsync ([target = page, result = outcome]
                                         {
                                             if (auto* p = target.getComponent())
                                                 p->finishSplit (result);
                                         });
        return jobHasFinished;
    }

private:
    juce::Component::SafePointer<ImportPage> page;
    SplitOutcome outcome;
    const double seconds;
};

// Only a plain S, in either case, is taken. Other keys, or S with any modifier, return false so
// the key passes on to other handlers.
bool ImportPage::keyPressed (const juce::KeyPress& key)
{
    if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) != 'S'
        || key.getModifiers().isAnyModifierKeyDown())
        return false;

    // A negative proportion means the pointer is not over that view; the waveform view is asked
    // first.
    auto hover = waveformView.getHoverProportion();
    if (hover < 0.0)
        hover = spectrogramView.getHoverProportion();

    if (hover < 0.0 || appState.session.findTrack (selectedTrackId) == nullptr)
        return false;

    // The hover is a proportion of the visible window, and this maps it to the whole file. For
    // example, a window from 0.2 to 0.6 with the pointer halfway gives 0.4 of the file; on a 100 s
    // track that asks for a split at 40 s.
    const auto q = visibleStart + hover * (visibleEnd - visibleStart);
    showSplitMarker (q);
    askForSplitName (q * trackLengthSeconds());
    return true;
}

// Takes a proportion of the whole file and converts it to the views' zoomed proportion before both
// views draw the marker.
void ImportPage::showSplitMarker (double fileProportion)
{
    const auto p = toViewProportion (fileProportion);
    spectrogramView.setSplitMarker (p);
    waveformView.setSplitMarker (p);
}

void ImportPage::clearSplitMarker()
{
    // A marker value of -1 hides the marker in both views.
    spectrogramView.setSplitMarker (-1.0);
    waveformView.setSplitMarker (-1.0);
}

void ImportPage::offerSplitAt (double fileProportion)
{
    if (appState.session.findTrack (selectedTrackId) == nullptr)
        return;

    const auto length = trackLengthSeconds();
    // The time is clamped to the track's length, while the marker is drawn at the unclamped
    // proportion.
    const auto seconds = juce::jlimit (0.0, length, fileProportion * length);
    showSplitMarker (fileProportion);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addSectionHeader ("At " + describeDuration (seconds));
    // Item id 1 is what the callback tests; dismissing the menu gives 0 and clears the marker.
    menu.addItem (1, "Split stem here (S)");

    dialogs::showMenu (menu, menuIn (*this),
                       [safe = juce::Component::SafePointer<ImportPage> (this), seconds] (int result)
                       {
                           // The page may have been deleted while the menu was open.
                           if (safe == nullptr)
                               return;
                           if (result == 1)
                               safe->askForSplitName (seconds);
                           else
                               safe->clearSplitMarker();
                       });
}

void ImportPage::askForSplitName (double seconds)
{
    const auto* track = appState.session.findTrack (selectedTrackId);
    if (track == nullptr)
        return;

    NamePromptText text;
    text.title = "Split this stem";
    text.message = "The part up to " + describeDuration (seconds) + " keeps the name it has.\n"
                   + "The part after it becomes a new stem, both the same length as the original.";
    // The suggested name is the file name without its extension plus " 2", so "Bass.wav" suggests
    // "Bass 2".
    text.initialName = paths::displayNameWithoutExtensionOf (track->file) + " 2";
    text.confirmButton = "Split";

    askForName (text, this,
                [safe = juce::Component::SafePointer<ImportPage> (this), seconds] (int result, const juce::String& name)
                {
                    if (safe == nullptr)
                        return;
                    // A cancel or an empty name splits nothing. The marker is cleared in every
                    // case once the prompt closes, as long as the page still exists.
                    if (result == 1 && name.isNotEmpty())
                        safe->performSplit (seconds, name);
                    safe->clearSplitMarker();
                });
}

void ImportPage::showSplitFailure (const juce::String& message)
{
    dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The stem was not split", message, this);
}

void ImportPage::performSplit (double seconds, const juce::String& name)
{
    const auto* track = appState.session.findTrack (selectedTrackId);
    if (track == nullptr)
        return;

    // Only one split runs at a time. The flag is set below and cleared in finishSplit.
    if (splitInProgress)
    {
        showSplitFailure ("Another split is still being written. Try again when it has finished.");
        return;
    }

    const auto source = track->file;
    const auto folder = source.getParentDirectory();
    const auto extension = source.getFileExtension();

    // If nothing usable for a file name remains, the split stops before any file is touched.
    const auto cleaned = paths::sanitiseComponent (name, "-", {}, 120);
    if (cleaned.isEmpty())
    {
        showSplitFailure ("That name has nothing in it that can be used for a file name.");
        return;
    }

    // The source in memory and both halves beside it.
    const auto bytes = 3 * (juce::int64) sizeof (double) * juce::jmax (1, track->info.numChannels)
                       * juce::jmax ((juce::int64) 1, track->info.lengthInSamples);
    // For example, 2 channels of 48,000,000 samples need 3 × 8 × 2 × 48,000,000 = 2,304,000,000
    // bytes. The jmax calls keep the estimate at least 24 bytes when a count is zero.
    if (! memory::fitsInMemory (bytes))
    {
        showSplitFailure ("The track is too large to split in memory.");
        return;
    }

    SplitOutcome plan;
    plan.trackId = track->id;
    plan.firstOutput = source;
    // getNonexistentChildFile picks names not yet used in the folder, so neither the new half nor
    // the kept original overwrites an existing file.
    plan.secondOutput = folder.getNonexistentChildFile (cleaned, extension, false);
    plan.keptSource = folder.getNonexistentChildFile (source.getFileNameWithoutExtension() + "_splitted", extension, false);

    // Playback is stopped before the job moves a file that may be playing.
    appState.preview.stop();

    splitInProgress = true;
    titleLabel.setText ("Splitting " + paths::displayNameOf (source) + "...", juce::dontSendNotification);
    waveformView.setLoadingText ("splitting...");
    waveformView.setLoading (true);
    refreshTransport();

    // The true argument lets the pool delete the job when it finishes.
    workPool.addJob (new SplitJob (*this, plan, seconds), true);
}

void ImportPage::finishSplit (const SplitOutcome& outcome)
{
    splitInProgress = false;
    // Restores the default loading text, which performSplit replaced with "splitting...".
    waveformView.setLoadingText ("reading...");
    waveformView.setLoading (false);

    // The title is restored only when a file is still selected.
    if (selectedFile != juce::File())
        titleLabel.setText (paths::displayNameOf (selectedFile), juce::dontSendNotification);

    if (! outcome.ok)
    {
        refreshTransport();
        showSplitFailure (outcome.error);
        return;
    }

    // Cached envelopes for all three paths are dropped, since the old path now holds different
    // audio.
    appState.waveforms.forget (outcome.firstOutput);
    appState.waveforms.forget (outcome.secondOutput);
    appState.waveforms.forget (outcome.keptSource);

    // Forgotten before the session changes, so that selecting either half,
    // even the one at the old path, loads it afresh.
    selectedFile = juce::File();
    envelopeFile = juce::File();
    selectedEnvelope = {};
    selectedTrackId = {};

    // The old track is removed by its id and both halves are imported as new tracks. The change
    // message then lets listeners refresh.
    appState.session.removeTracks ({ outcome.trackId });
    appState.session.importPaths ({ outcome.firstOutput, outcome.secondOutput }, false);
    appState.sendChangeMessage();
    refreshTransport();
}

} // namespace brenlow::ui
