#include "ReportPageTestSupport.h"

#include "core/audio/AudioIO.h"
#include "core/render/RenderJob.h"
#include "core/render/RenderPlan.h"
#include "core/model/Preset.h"
#include "core/model/TrackItem.h"
#include "ui/DesktopActions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace brenlow::ui::test
{
namespace
{
// A phrase of a few notes that swells and fades, so waveforms look like music.
void writeInstrument (const juce::File& file, double seconds, double frequency, double level, int seed)
{
    constexpr double rate = 48000.0;
    const auto frames = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (2, frames);
    const auto twoPi = juce::MathConstants<double>::twoPi;

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        const auto phrase = std::sin (juce::MathConstants<double>::pi * t / seconds);
        const auto pulse = 0.55 + 0.45 * std::sin (twoPi * (0.8 + 0.3 * seed) * t);
        const auto note = frequency * (1.0 + 0.25 * std::floor (std::fmod (t * (1.5 + seed), 4.0)) / 4.0);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto value = level * phrase * pulse
                               * (std::sin (twoPi * note * t + channel * 0.3) + 0.3 * std::sin (twoPi * 2.01 * note * t));
            buffer.setSample (channel, i, (float) value);
        }
    }

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

TrackItem trackFor (const juce::File& file, const juce::String& stemId, const juce::String& groupId)
{
    TrackItem track;
    track.id = TrackItem::makeId();
    track.file = file;
    track.stemId = stemId;
    track.groupId = groupId;
    juce::String error;
    if (! AudioIO::readInfo (file, track.info, error))
        track.readError = error;
    return track;
}

Preset deliveryPreset()
{
    Preset preset;
    preset.id = "report-test";
    preset.name = "Report test";
    preset.metadata.project = "Northern Lights";

    const char* names[] { "Strings", "Brass", "Percussion" };
    for (int i = 0; i < 3; ++i)
    {
        StemDefinition stem;
        stem.id = "s" + juce::String (i + 1);
        stem.displayName = names[i];
        stem.shortCode = juce::String (names[i]).substring (0, 3).toUpperCase();
        preset.schema.add (stem);
    }

    const auto mixId = preset.schema.addSubmix ("Underscore");
    preset.schema.findSubmix (mixId)->stems = { "s1", "s2" };

    auto& settings = preset.exportSettings;
    settings.masterSampleRate = 48000.0;
    OutputFormat wav;
    wav.codec = Codec::wav;
    wav.sampleFormat = SampleFormat::pcm24;
    wav.dither = DitherMode::none;
    settings.formats = { wav };
    settings.headroom.peakMode = PeakMode::samplePeak;
    settings.headroom.targetDb = -1.0;
    settings.naming.stemTemplate = "{cue}_{stemIndex}_{stemName}";
    settings.naming.mixTemplate = "{cue}_{stemName}";
    settings.requireDecisionOnUnassigned = false;
    return preset;
}
} // namespace

BatchReport renderTwoCues (const juce::File& sourcesFolder, const juce::File& outputFolder, double seconds)
{
    struct Source { const char* cue; const char* file; const char* stem; double frequency; double level; };
    const Source sources[] {
        { "1M01 Opening Titles", "vln.wav", "s1", 220.0, 0.20 },
        { "1M01 Opening Titles", "hn.wav", "s2", 110.0, 0.18 },
        { "1M01 Opening Titles", "timp.wav", "s3", 55.0, 0.25 },
        { "1M02 Chase", "celli.wav", "s1", 165.0, 0.22 },
        { "1M02 Chase", "perc.wav", "s3", 80.0, 0.30 },
    };

    std::vector<TrackGroup> cues;
    for (const auto* name : { "1M01 Opening Titles", "1M02 Chase" })
    {
        TrackGroup cue;
        cue.folder = sourcesFolder.getChildFile (name);
        cue.id = TrackGroup::makeIdFor (cue.folder);
        cue.name = name;
        cue.relativePath = name;
        cues.push_back (cue);
    }

    std::vector<TrackItem> tracks;
    int seed = 0;
    for (const auto& source : sources)
    {
        const auto file = sourcesFolder.getChildFile (source.cue).getChildFile (source.file);
        writeInstrument (file, seconds, source.frequency, source.level, seed++);
        const auto& cue = cues[juce::String (source.cue) == "1M02 Chase" ? 1 : 0];
        tracks.push_back (trackFor (file, source.stem, cue.id));
    }

    const auto batch = RenderPlanner::buildBatch (deliveryPreset(), tracks, cues, outputFolder, false);
    EXPECT_TRUE (batch.allOk) << batch.validation.toString();

    std::vector<RenderRequest> requests;
    for (const auto& result : batch.results)
        requests.push_back (result.request);

    return RenderJob::runBatchSynchronously (std::move (requests), nullptr, nullptr);
}

ReportPageFixture::ReportPageFixture (bool nullAudio)
{
    if (nullAudio)
        home.home().getChildFile (".asoundrc")
            .replaceWithText ("pcm.!default { type null }\nctl.!default { type hw card 0 }\n");

    setDesktopOpener ([this] (const juce::File& file) {
        opened.add (file);
        return openerAnswers;
    });

    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    main = std::make_unique<MainComponent>();
    window = std::make_unique<ScopedWindow> (*main, juce::Rectangle<int> (40, 40, 1360, 860));
    main->showPage (Page::report);
    pump (60);

    // The window takes the input focus now, so that no late focus event
    // moves the keyboard focus while a test edits a name.
    if (auto* peer = main->getPeer())
    {
        peer->grabFocus();
        pumpUntil ([peer] { return peer->isFocused(); }, 2000);
        pump (200);
    }
}

ReportPageFixture::~ReportPageFixture()
{
    juce::PopupMenu::dismissAllActiveMenus();
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        modal->exitModalState (0);
        pump (20);
    }

    window.reset();
    main.reset();
    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setDesktopOpener ({});
}

void ReportPageFixture::exportTwoCues()
{
    outputFolder = home.home().getChildFile ("Delivery");
    outputFolder.createDirectory();
    auto report = renderTwoCues (home.home().getChildFile ("Score"), outputFolder);
    ASSERT_EQ (report.reports.size(), 2u);
    ASSERT_TRUE (report.allSucceeded);
    state().setOutputFolder (outputFolder);
    state().setLastReport (std::move (report));
    pump (60);

    // The render held the message loop; the window's focus events that
    // queued meanwhile settle before a test types anything.
    pumpUntil ([] { return juce::Component::getCurrentlyFocusedComponent() != nullptr; }, 2000);
    pump (150);
}

juce::Button& ReportPageFixture::button (const juce::String& text)
{
    auto* found = findComponent<juce::Button> (page(), [&text] (juce::Button& b) { return b.getButtonText() == text; });
    if (found == nullptr)
        throw std::runtime_error ("no button " + text.toStdString());
    return *found;
}

juce::Label& ReportPageFixture::label (const juce::String& componentId)
{
    auto* found = dynamic_cast<juce::Label*> (page().findChildWithID (componentId));
    if (found == nullptr)
        throw std::runtime_error ("no label " + componentId.toStdString());
    return *found;
}

juce::ListBox& ReportPageFixture::cueList()
{
    return *dynamic_cast<juce::ListBox*> (page().findChildWithID ("cueList"));
}

void ReportPageFixture::click (const juce::String& buttonText)
{
    auto& target = button (buttonText);
    EXPECT_TRUE (target.isEnabled()) << buttonText;
    EXPECT_TRUE (target.isShowing()) << buttonText;
    const auto centre = target.getLocalBounds().getCentre();
    auto& asComponent = static_cast<juce::Component&> (target);
    asComponent.mouseDown (mouseAt (target, centre));
    asComponent.mouseUp (mouseAt (target, centre));
    pump (20);
}

void ReportPageFixture::clickCell (int row, int columnId, bool twice)
{
    auto& list = tableList();
    list.scrollToEnsureRowIsOnscreen (row);
    pump (10);
    auto* rowComponent = list.getComponentForRowNumber (row);
    ASSERT_NE (rowComponent, nullptr) << "row " << row;
    const auto point = list.getCellPosition (columnId, row, true).getCentre();
    rowComponent->mouseDown (mouseAt (*rowComponent, point));
    rowComponent->mouseUp (mouseAt (*rowComponent, point));
    if (twice)
        rowComponent->mouseDoubleClick (mouseAt (*rowComponent, point));
    pump (20);
    if (twice && columnId == ReportPage::DeliveryTable::fileColumn && table().getEditingRow() == row)
        settleEditor (row);
}

void ReportPageFixture::clickCue (int row)
{
    auto& list = cueList();
    const auto centre = list.getRowPosition (row, true).getCentre();
    auto* rowComponent = list.getComponentAt (centre);
    ASSERT_NE (rowComponent, nullptr) << "cue " << row;
    const auto local = rowComponent->getLocalPoint (&list, centre);
    rowComponent->mouseDown (mouseAt (*rowComponent, local));
    rowComponent->mouseUp (mouseAt (*rowComponent, local));
    pump (20);
}

void ReportPageFixture::settleEditor (int row)
{
    // Under a bare X server the window's input focus can leave and come back
    // once the editor takes the keyboard focus; the editor closes on that
    // (with its text unchanged, so nothing is renamed) and is opened again
    // the way the double click opened it.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        pump (120);
        if (table().getEditor().isVisible() && table().getEditingRow() == row)
            return;
        table().beginEdit (row);
    }
}

void ReportPageFixture::typeInEditor (const juce::String& text, const juce::KeyPress& key)
{
    auto& editor = table().getEditor();
    settleEditor (table().getEditingRow());
    ASSERT_TRUE (editor.isVisible());
    editor.selectAll();
    editor.insertTextAtCaret (text);

    // The path a key from the keyboard takes through the window: the
    // editor's key listeners, then the editor, then the default Tab move.
    auto& listener = static_cast<juce::KeyListener&> (table());
    if (! listener.keyPressed (key, &editor) && ! editor.keyPressed (key) && key.isKeyCode (juce::KeyPress::tabKey))
        editor.moveKeyboardFocusToSibling (! key.getModifiers().isShiftDown());
    pump (40);
}

juce::StringArray ReportPageFixture::rowNames()
{
    juce::StringArray names;
    for (const auto& row : table().getRows())
        names.add (row.name);
    return names;
}

} // namespace brenlow::ui::test
