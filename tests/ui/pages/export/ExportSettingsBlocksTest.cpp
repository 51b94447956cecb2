/*
 * Tests the export settings blocks by driving their controls the way a user would and checking
 * what reaches the session's stored export settings. Most tests store a preset in a fresh Session
 * and bind the controls to it through test::BoundExportControls, which counts pushes and exposes
 * the stored settings. A test then acts on one control with a synchronous notification and
 * compares the result field by field. Other tests check what the controls show after a pull, and
 * the slider ranges, the combo item ids and texts, and the SeparatorChooser. The rest cover
 * dependent enabling, tooltips, pushing on mouse release, the section header's painting, and
 * layout.
 */
#include "ExportControlsTestSupport.h"
#include "ExportSettingsBlocksTestSupport.h"

#include "support/JucePrinters.h"
#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

#include <functional>

namespace brenlow::ui
{
namespace
{
using Settings = ExportSettings;

// Names the groups of two settings that differ, for failure messages.
std::string differences (const Settings& a, const Settings& b)
{
    std::string text;
    // Appends the group name and a trailing space only when the pair differs, so two equal
    // settings give an empty string and the failure message lists just the mismatched groups.
    const auto note = [&text] (bool same, const char* name) { if (! same) text += std::string (name) + " "; };
    note (a.masterSampleRate == b.masterSampleRate, "masterSampleRate");
    note (a.formats == b.formats, "formats");
    note (a.headroom == b.headroom, "headroom");
    note (a.naming == b.naming, "naming");
    note (a.batch == b.batch, "batch");
    note (a.emptyStemPolicy == b.emptyStemPolicy, "emptyStemPolicy");
    note (a.silenceGate == b.silenceGate, "silenceGate");
    // Both mix switches are reported under one name, so a mismatch in either shows as "mix
    // switches".
    note (a.exportFullMix == b.exportFullMix && a.exportSubmixes == b.exportSubmixes, "mix switches");
    note (a.stemsSubFolder == b.stemsSubFolder, "stemsSubFolder");
    note (a.fullMixName == b.fullMixName, "fullMixName");
    note (a.requireDecisionOnUnassigned == b.requireDecisionOnUnassigned, "requireDecisionOnUnassigned");
    return text;
}

// Selects by item id with a synchronous notification, so the bound change handler has run and
// pushed before this returns and the push count can be checked on the next line. Per a later case,
// choosing the item already shown reports nothing.
void choose (juce::ComboBox& box, int id)
{
    box.setSelectedId (id, juce::sendNotificationSync);
}

// Inverts the current state rather than setting a fixed one, so a case's expected value depends on
// the state in the stored preset; the listeners fire before the call returns.
void flip (juce::Button& toggle)
{
    toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
}

// Slider::setValue limits the value to the slider's range and snaps it to its interval before
// notifying. For example, -6.04 on the target slider (step 0.1) arrives as -6.0.
void slide (juce::Slider& slider, double value)
{
    slider.setValue (value, juce::sendNotificationSync);
}

// What a user types into a slider's value box.
void typeInto (juce::Slider& slider, const juce::String& text)
{
    // Converts the text through the slider's own getValueFromText, so units, commas and the
    // infinity spellings go through the same path as the text box. For example, "1,5" on the hold
    // slider becomes 1.5 before setValue clamps and snaps it.
    slider.setValue (slider.getValueFromText (text), juce::sendNotificationSync);
}

// Each case: a stored preset, one user action on one control, and the only
// change the session preset may show afterwards.
struct ControlCase
{
    // Shown after the case name in every failure message of the loop.
    const char* name;
    // Edits the built-in default before it is stored, to reach a state where the action means
    // something, such as mirroring already off.
    std::function<void (Settings&)> prepare;
    // The one user action, run against the bound controls.
    std::function<void (ExportSettingsControls&)> act;
    // Applied to a copy of the settings taken before the action; it must describe every field the
    // action may change, and nothing else.
    std::function<void (Settings&)> expect;
};

// Leaves the built-in default preset exactly as it is.
void noPreparation (Settings&) {}

const std::vector<ControlCase>& controlCases()
{
    // Built once on first call and kept for the process. Several cases pin a conversion: "below"
    // -60.3 with step 0.5 from -120 is 119.4 steps, so it rounds to 119 and is stored as -60.5. A
    // 40 ms fade slider value is stored as 0.04 s, and typing "-inf" on the depth slider, whose
    // bottom is -80, stores a floor of -400.
    static const std::vector<ControlCase> cases {
        // Cues
        { "folder name: none", noPreparation, [] (auto& c) { choose (c.cues.folderNameBox, 1); },
          [] (Settings& s) { s.batch.folderNameTarget = FolderTitleTarget::none; } },
        { "folder name: project", noPreparation, [] (auto& c) { choose (c.cues.folderNameBox, 3); },
          [] (Settings& s) { s.batch.folderNameTarget = FolderTitleTarget::project; } },
        { "reproduce the source structure", noPreparation, [] (auto& c) { flip (c.cues.mirrorToggle); },
          [] (Settings& s) { s.batch.mirrorFolderStructure = false; } },
        { "a folder per cue", [] (Settings& s) { s.batch.mirrorFolderStructure = false; },
          [] (auto& c) { flip (c.cues.folderPerCueToggle); }, [] (Settings& s) { s.batch.folderPerCue = false; } },
        // Headroom
        { "target level", noPreparation, [] (auto& c) { slide (c.headroom.targetSlider, -10.5); },
          [] (Settings& s) { s.headroom.targetDb = -10.5; } },
        { "target level snaps to 0.1 dB", noPreparation, [] (auto& c) { slide (c.headroom.targetSlider, -6.04); },
          [] (Settings& s) { s.headroom.targetDb = -6.0; } },
        { "gain scope: each cue", noPreparation, [] (auto& c) { choose (c.headroom.gainScopeBox, 1); },
          [] (Settings& s) { s.headroom.submixesReachTargetIndependently = false; } },
        { "gain scope: whole run", noPreparation, [] (auto& c) { choose (c.headroom.gainScopeBox, 2); },
          [] (Settings& s)
          {
              // Choosing the whole run changes two fields: the batch gain becomes shared and
              // independent alternative mixes are switched off, because that combination is what
              // item 2 stands for.
              s.batch.gainMode = BatchGainMode::sharedAcrossBatch;
              s.headroom.submixesReachTargetIndependently = false;
          } },
        { "gain scope: each cue and mix",
          [] (Settings& s) { s.headroom.submixesReachTargetIndependently = false; },
          [] (auto& c) { choose (c.headroom.gainScopeBox, 3); },
          [] (Settings& s) { s.headroom.submixesReachTargetIndependently = true; } },
        { "gain scope: back from the whole run", [] (Settings& s) { s.batch.gainMode = BatchGainMode::sharedAcrossBatch; },
          [] (auto& c) { choose (c.headroom.gainScopeBox, 1); },
          [] (Settings& s)
          {
              // Leaving the whole run for item 1 puts the batch gain back to per track, and
              // alternative mixes stay dependent.
              s.batch.gainMode = BatchGainMode::perTrack;
              s.headroom.submixesReachTargetIndependently = false;
          } },
        { "measure", noPreparation, [] (auto& c) { choose (c.headroom.measureBox, 1); },
          [] (Settings& s) { s.headroom.peakMode = PeakMode::samplePeak; } },
        { "gain mode", noPreparation, [] (auto& c) { choose (c.headroom.gainModeBox, 2); },
          [] (Settings& s) { s.headroom.gainMode = GainMode::attenuateOnly; } },
        { "true peak oversampling 8x", noPreparation, [] (auto& c) { choose (c.headroom.oversamplingBox, 8); },
          [] (Settings& s) { s.headroom.truePeakOversampling = 8; } },
        { "true peak oversampling 2x", noPreparation, [] (auto& c) { choose (c.headroom.oversamplingBox, 2); },
          [] (Settings& s) { s.headroom.truePeakOversampling = 2; } },
        { "project sample rate", noPreparation, [] (auto& c) { choose (c.headroom.projectRateBox, 44100); },
          [] (Settings& s) { s.masterSampleRate = 44100.0; } },
        { "re-measure", noPreparation, [] (auto& c) { flip (c.headroom.remeasureToggle); },
          [] (Settings& s) { s.headroom.verifyLevelAfterGain = true; } },
        // File naming
        { "stem template", noPreparation, [] (auto& c) { c.naming.stemEditor.insertItem ({ true, "{format}" }, -1); },
          [] (Settings& s) { s.naming.stemTemplate = "{project}_{cue}_{stemIndex}_{stemName}_{format}"; } },
        { "mix template", noPreparation, [] (auto& c) { c.naming.mixEditor.removeItem (0); },
          [] (Settings& s) { s.naming.mixTemplate = "{cue}_{stemName}"; } },
        // File naming rules
        { "separator rewrites both templates", noPreparation,
          [] (auto& c) { choose (c.namingRules.separatorChooser.choiceBox, 2); },
          [] (Settings& s)
          {
              // Item 2 stores "-" and rebuilds both templates with it between every token. The
              // default templates join tokens with "_", as the stem template case shows.
              s.naming.separator = "-";
              s.naming.stemTemplate = "{project}-{cue}-{stemIndex}-{stemName}";
              s.naming.mixTemplate = "{project}-{cue}-{stemName}";
          } },
        { "separator: none", noPreparation, [] (auto& c) { choose (c.namingRules.separatorChooser.choiceBox, 6); },
          [] (Settings& s)
          {
              // Item 6 stores an empty separator, so the tokens of both templates are joined with
              // nothing between them.
              s.naming.separator = "";
              s.naming.stemTemplate = "{project}{cue}{stemIndex}{stemName}";
              s.naming.mixTemplate = "{project}{cue}{stemName}";
          } },
        { "full mix name, trimmed", noPreparation,
          [] (auto& c)
          {
              // Sets text with notification, then calls the commit handler directly as a Return
              // key would; the stored name has the surrounding blanks trimmed.
              c.namingRules.fullMixNameField.setText ("  Main Mix ", true);
              // onReturnKey is a std::function member of the editor; calling it assumes the block
              // has assigned it.
              c.namingRules.fullMixNameField.onReturnKey();
          },
          [] (Settings& s) { s.fullMixName = "Main Mix"; } },
        { "full mix name left empty keeps the old one", noPreparation,
          [] (auto& c)
          {
              // Only blanks, committed through the focus-lost handler. The expected change is
              // empty, so the stored full-mix name stays as before, while the loop still demands
              // exactly one push.
              c.namingRules.fullMixNameField.setText ("   ", true);
              // Calling onFocusLost directly stands in for the field losing focus, without needing
              // a window.
              c.namingRules.fullMixNameField.onFocusLost();
          },
          [] (Settings&) {} },
        { "index padding", noPreparation, [] (auto& c) { choose (c.namingRules.indexPaddingBox, 3); },
          [] (Settings& s) { s.naming.indexPadding = 3; } },
        { "numbering", noPreparation, [] (auto& c) { choose (c.namingRules.numberingBox, 1); },
          [] (Settings& s) { s.naming.numbering = StemNumbering::schemaIndex; } },
        { "mixes first", noPreparation, [] (auto& c) { flip (c.namingRules.mixesFirstToggle); },
          [] (Settings& s) { s.naming.numberMixesFirst = true; } },
        { "if the name exists: stop", noPreparation, [] (auto& c) { choose (c.namingRules.collisionBox, 3); },
          [] (Settings& s) { s.naming.collisionPolicy = CollisionPolicy::abort; } },
        { "if the name exists: overwrite", noPreparation, [] (auto& c) { choose (c.namingRules.collisionBox, 1); },
          [] (Settings& s) { s.naming.collisionPolicy = CollisionPolicy::overwrite; } },
        // Noise floor cleanup
        { "gate", noPreparation, [] (auto& c) { flip (c.cleanup.gateToggle); },
          [] (Settings& s) { s.silenceGate.enabled = true; } },
        { "below, in half decibels", noPreparation, [] (auto& c) { slide (c.cleanup.belowSlider, -60.3); },
          [] (Settings& s) { s.silenceGate.thresholdDb = -60.5; } },
        { "for at least, typed with a comma", noPreparation, [] (auto& c) { typeInto (c.cleanup.holdSlider, "1,5"); },
          [] (Settings& s) { s.silenceGate.minimumSeconds = 1.5; } },
        { "fade in, milliseconds to seconds", noPreparation, [] (auto& c) { slide (c.cleanup.fadeInSlider, 40.0); },
          [] (Settings& s) { s.silenceGate.fadeInSeconds = 0.04; } },
        { "fade out typed as 200", noPreparation, [] (auto& c) { typeInto (c.cleanup.fadeOutSlider, "200"); },
          [] (Settings& s) { s.silenceGate.fadeOutSeconds = 0.2; } },
        { "take down by -12", noPreparation, [] (auto& c) { slide (c.cleanup.depthSlider, -12.0); },
          [] (Settings& s) { s.silenceGate.floorDb = -12.0; } },
        { "take down to the bottom removes outright", [] (Settings& s) { s.silenceGate.floorDb = -30.0; },
          [] (auto& c) { typeInto (c.cleanup.depthSlider, "-inf"); },
          [] (Settings& s) { s.silenceGate.floorDb = -400.0; } },
        // Delivery rules
        { "empty stems", noPreparation, [] (auto& c) { choose (c.rules.emptyStemsBox, 3); },
          [] (Settings& s) { s.emptyStemPolicy = EmptyStemPolicy::failExport; } },
        { "refuse while unassigned", noPreparation, [] (auto& c) { flip (c.rules.refuseToggle); },
          [] (Settings& s) { s.requireDecisionOnUnassigned = false; } },
        { "full mix", noPreparation, [] (auto& c) { flip (c.rules.fullMixToggle); },
          [] (Settings& s) { s.exportFullMix = false; } },
        { "alternative mixes", noPreparation, [] (auto& c) { flip (c.rules.submixesToggle); },
          [] (Settings& s) { s.exportSubmixes = false; } },
        { "stems folder off", noPreparation, [] (auto& c) { flip (c.rules.stemsFolderToggle); },
          [] (Settings& s) { s.stemsSubFolder.clear(); } },
        { "stems folder on takes STEMS", [] (Settings& s) { s.stemsSubFolder.clear(); },
          [] (auto& c) { flip (c.rules.stemsFolderToggle); }, [] (Settings& s) { s.stemsSubFolder = "STEMS"; } },
        // Output formats: a changed row writes both rows.
        { "first format's codec", noPreparation, [] (auto& c) { choose (c.formats.firstRow.codecBox, 3); },
          [] (Settings& s) { s.formats[0].codec = Codec::flac; } },
        { "second format switched on", noPreparation,
          [] (auto& c) { c.formats.secondRow.enableToggle.setToggleState (true, juce::sendNotificationSync); },
          [] (Settings& s) { s.formats[1].enabled = true; } },
        { "a one-format preset gets its second row, switched off", [] (Settings& s) { s.formats.resize (1); },
          [] (auto& c) { choose (c.formats.firstRow.wordLengthBox, (int) SampleFormat::pcm16 + 1); },
          [] (Settings& s)
          {
              // The word length item id is the SampleFormat value plus one. A change to one row
              // writes both rows, so a one-format preset gains a second, default OutputFormat with
              // enabled off.
              s.formats[0].sampleFormat = SampleFormat::pcm16;
              OutputFormat off;
              off.enabled = false;
              // Appended after the first row's change, so the expected vector matches the two rows
              // the block writes, in order.
              s.formats.push_back (off);
          } },
        { "a third format is not kept once a row changes",
          [] (Settings& s) { s.formats.push_back (s.formats[0]); },
          [] (auto& c) { choose (c.formats.secondRow.rateBox, 96000); },
          [] (Settings& s)
          {
              // Any row change writes exactly two formats, so the third is dropped; only the
              // second row's rate then changes, here to 96000.
              s.formats.resize (2);
              s.formats[1].sampleRate = 96000.0;
          } },
    };
    // Returned by reference to the static, so each call sees the same cases in the same order.
    return cases;
}

// Runs every case in its own Session so no stored state or push count leaks from one case into the
// next.
TEST (ExportSettingsBlocks, EveryControlWritesWhatTheUserChoseAndNothingElse)
{
    for (const auto& c : controlCases())
    {
        Session session;
        // Starts from the built-in default each time; prepare then makes only the change the case
        // needs.
        auto preset = Preset::makeBuiltInDefault();
        c.prepare (preset.exportSettings);
        session.setPreset (preset);
        // Binding makes the controls show the preset; the later check on pushes requires that this
        // showing alone does not push.
        test::BoundExportControls bound (session);

        // Copied from the session after binding, not from the preset, so any difference between
        // the two cannot be blamed on the action.
        auto expected = session.getPreset().exportSettings;
        c.act (bound.controls);
        c.expect (expected);
        // Exactly one push per user action; a second would mean a control wrote twice or a
        // dependent control wrote too.
        EXPECT_EQ (bound.pushes, 1) << c.name;
        // Whole-settings equality is what proves nothing else changed; differences names the
        // groups that do not match.
        EXPECT_TRUE (bound.stored() == expected) << c.name << ": " << differences (bound.stored(), expected);
        // The controls show what is stored, and a second push changes nothing.
        bound.controls.pullFrom (session.getPreset());
        auto again = session.getPreset();
        // Pushing into a copy of the stored preset must give the same settings again, so pull then
        // push is a round trip that changes nothing.
        bound.controls.pushTo (again.exportSettings);
        EXPECT_TRUE (again.exportSettings == expected) << c.name;
    }
}

// Stores a set of non-default values, binds, and checks the text each control shows, without any
// user action.
TEST (ExportSettingsBlocks, ControlsShowTheStoredValues)
{
    Session session;
    auto preset = Preset::makeBuiltInDefault();
    auto& s = preset.exportSettings;
    s.batch.folderNameTarget = FolderTitleTarget::project;
    s.headroom.targetDb = -1.5;
    s.headroom.truePeakOversampling = 8;
    s.masterSampleRate = 44100.0;
    s.naming.indexPadding = 4;
    // A separator with blanks, which the chooser matches to its "spaced hyphen" item and the
    // template editor uses between tokens.
    s.naming.separator = " - ";
    s.silenceGate.thresholdDb = -72.5;
    s.silenceGate.minimumSeconds = 2.5;
    // Settings hold fades in seconds while the slider works in milliseconds: 0.02 s shows as "20
    // ms".
    s.silenceGate.fadeInSeconds = 0.02;
    s.silenceGate.fadeOutSeconds = 0.3;
    // A floor of -400 dB lies below the depth slider's -80 bottom and is shown as the
    // minus-infinity text.
    s.silenceGate.floorDb = -400.0;
    s.emptyStemPolicy = EmptyStemPolicy::exportSilence;
    s.stemsSubFolder = "Stems";
    session.setPreset (preset);
    test::BoundExportControls bound (session);
    auto& c = bound.controls;

    EXPECT_EQ (c.cues.folderNameBox.getText(), "Folder name becomes the project");
    EXPECT_EQ (c.headroom.targetSlider.getTextFromValue (c.headroom.targetSlider.getValue()), "-1.5 dB");
    // The default preset's gain settings show item 3, each cue and each alternative mix on its
    // own.
    EXPECT_EQ (c.headroom.gainScopeBox.getText(), "Each cue, and each alternative mix, on its own");
    EXPECT_EQ (c.headroom.measureBox.getText(), "True peak (recommended)");
    EXPECT_EQ (c.headroom.oversamplingBox.getText(), "8x");
    EXPECT_EQ (c.headroom.projectRateBox.getText(), "44.1 kHz");
    EXPECT_EQ (c.namingRules.indexPaddingBox.getText(), "4 digits");
    EXPECT_EQ (c.namingRules.separatorChooser.choiceBox.getText(), "spaced hyphen  -  ");
    // fullMixName is not set here, so the field shows the default's "Full Mix".
    EXPECT_EQ (c.namingRules.fullMixNameField.getText(), "Full Mix");
    EXPECT_EQ (c.naming.stemEditor.getSeparator(), " - ");
    // The stem template is shown with the stored " - " between tokens.
    EXPECT_EQ (c.naming.stemEditor.getTemplateString(), "{project} - {cue} - {stemIndex} - {stemName}");
    EXPECT_EQ (c.cleanup.belowSlider.getTextFromValue (c.cleanup.belowSlider.getValue()), "-72.5 dB");
    EXPECT_EQ (c.cleanup.holdSlider.getTextFromValue (c.cleanup.holdSlider.getValue()), "2.5 s");
    EXPECT_EQ (c.cleanup.fadeInSlider.getTextFromValue (c.cleanup.fadeInSlider.getValue()), "20 ms");
    EXPECT_EQ (c.cleanup.fadeOutSlider.getTextFromValue (c.cleanup.fadeOutSlider.getValue()), "300 ms");
    EXPECT_EQ (c.cleanup.depthSlider.getTextFromValue (c.cleanup.depthSlider.getValue()), juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e dB")));
    EXPECT_EQ (c.rules.emptyStemsBox.getText(), "Export empty stems as silence");
    // A non-empty stems sub-folder turns the toggle on, and its caption uses the stored name
    // "Stems".
    EXPECT_TRUE (c.rules.stemsFolderToggle.getToggleState());
    EXPECT_EQ (c.rules.stemsFolderToggle.getButtonText(), "Put the stems in a Stems folder inside each cue folder");
    EXPECT_EQ (c.formats.firstRow.getFormat(), s.formats[0]);
    EXPECT_FALSE (c.formats.secondRow.getFormat().enabled);
    // Binding and showing values never count as a push.
    EXPECT_EQ (bound.pushes, 0) << "pulling never pushes";

    // A preset changed elsewhere arrives in the controls.
    auto other = session.getPreset();
    // A preset stored in the session after binding must reach the controls through the session
    // alone, with no pull called here.
    other.exportSettings.naming.indexPadding = 1;
    other.exportSettings.formats.push_back (OutputFormat());
    other.exportSettings.formats[1].codec = Codec::aiff;
    session.setPreset (other);
    EXPECT_EQ (c.namingRules.indexPaddingBox.getText(), "1 digit");
    EXPECT_EQ (c.formats.secondRow.codecBox.getText(), "AIFF");
    // Showing the changed preset still pushes nothing, so the binding cannot write back what it
    // only received.
    EXPECT_EQ (bound.pushes, 0);
}

TEST (ExportSettingsBlocks, SlidersHaveTheirRangesStepsUnitsAndTypedConversions)
{
    // Unbound controls: this test reads only slider setup and conversions, with no session.
    ExportSettingsControls c;
    struct SliderCase
    {
        juce::Slider* slider;
        double minimum, maximum, step;
        double sample;
        // The text the sample value must show; it also labels failures.
        const char* shown;
    };
    const std::vector<SliderCase> sliders {
        { &c.headroom.targetSlider, -24.0, 0.0, 0.1, -3.0, "-3.0 dB" },
        { &c.cleanup.belowSlider, -120.0, -20.0, 0.5, -90.0, "-90.0 dB" },
        { &c.cleanup.holdSlider, 0.2, 10.0, 0.1, 1.0, "1.0 s" },
        { &c.cleanup.fadeInSlider, 5.0, 1000.0, 1.0, 150.0, "150 ms" },
        { &c.cleanup.fadeOutSlider, 5.0, 1000.0, 1.0, 150.0, "150 ms" },
        { &c.cleanup.depthSlider, -80.0, -1.0, 1.0, -12.0, "-12 dB" },
    };
    for (const auto& s : sliders)
    {
        EXPECT_EQ (s.slider->getMinimum(), s.minimum) << s.shown;
        EXPECT_EQ (s.slider->getMaximum(), s.maximum) << s.shown;
        // The interval is the snapping step; for the below slider 0.5 from -120, so any value
        // lands on a half decibel.
        EXPECT_EQ (s.slider->getInterval(), s.step) << s.shown;
        EXPECT_EQ (s.slider->getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (s.slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_EQ (s.slider->getTextBoxWidth(), 80);
        EXPECT_EQ (s.slider->getTextBoxHeight(), 22);
        EXPECT_TRUE (s.slider->isTextBoxEditable());
        // Each slider formats its sample with the expected unit and decimals: one decimal for dB
        // and s, none for ms and the depth slider.
        EXPECT_EQ (s.slider->getTextFromValue (s.sample), s.shown);
        // Reading a slider's own text back must give the sample exactly, so shown values survive
        // an edit of the text box.
        EXPECT_DOUBLE_EQ (s.slider->getValueFromText (s.shown), s.sample) << "reads back its own text";
    }

    const auto minusInfinity = juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e dB"));
    auto& depth = c.cleanup.depthSlider;
    // The bottom of the depth range, -80, shows as minus infinity; every spelling below parses
    // back to -80.
    EXPECT_EQ (depth.getTextFromValue (-80.0), minusInfinity);
    EXPECT_EQ (depth.getValueFromText ("-inf"), -80.0);
    EXPECT_EQ (depth.getValueFromText ("INF"), -80.0);
    EXPECT_EQ (depth.getValueFromText (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e"))), -80.0);
    EXPECT_EQ (depth.getValueFromText (minusInfinity), -80.0);
    EXPECT_EQ (depth.getValueFromText ("-6 dB"), -6.0);
    // A comma is taken as the decimal point, with or without the unit after it.
    EXPECT_EQ (c.cleanup.holdSlider.getValueFromText ("1,5"), 1.5);
    EXPECT_EQ (c.cleanup.holdSlider.getValueFromText ("2,25 s"), 2.25);
    EXPECT_EQ (c.headroom.targetSlider.getValueFromText ("-6,5 dB"), -6.5);

    // Values beyond a range are held at its ends.
    typeInto (c.cleanup.fadeOutSlider, "5000");
    EXPECT_EQ (c.cleanup.fadeOutSlider.getValue(), 1000.0);
    typeInto (c.headroom.targetSlider, "3");
    EXPECT_EQ (c.headroom.targetSlider.getValue(), 0.0);
}

TEST (ExportSettingsBlocks, ChoiceListsHoldTheirItemsAndIds)
{
    ExportSettingsControls c;
    // Lists each item as "id=text" joined by "|", so ids, texts and order are checked in one
    // comparison.
    const auto items = [] (const juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (juce::String (box.getItemId (i)) + "=" + box.getItemText (i));
        return texts.joinIntoString ("|");
    };
    EXPECT_EQ (items (c.cues.folderNameBox), "1=Do not use the folder name|2=Folder name becomes the cue|"
                                             "3=Folder name becomes the project");
    EXPECT_EQ (items (c.headroom.gainScopeBox), "1=Each cue reaches the target on its own|2=One gain for the whole run|"
                                                "3=Each cue, and each alternative mix, on its own");
    EXPECT_EQ (items (c.headroom.measureBox), "1=Sample peak|2=True peak (recommended)");
    EXPECT_EQ (items (c.headroom.gainModeBox), "1=Always reach the target|2=Attenuate only");
    // Oversampling ids are the factors themselves, which lets the headroom cases choose 2 or 8 and
    // store that number.
    EXPECT_EQ (items (c.headroom.oversamplingBox), "2=2x|4=4x|8=8x");
    // Project rate ids are the rates in Hz, so a stored rate picks its item directly.
    EXPECT_EQ (items (c.headroom.projectRateBox), "44100=44.1 kHz|48000=48 kHz|88200=88.2 kHz|96000=96 kHz|"
                                                  "176400=176.4 kHz|192000=192 kHz");
    EXPECT_EQ (items (c.namingRules.indexPaddingBox), "1=1 digit|2=2 digits|3=3 digits|4=4 digits");
    EXPECT_EQ (items (c.namingRules.numberingBox), "1=Keep the schema number (gaps where stems are skipped)|"
                                                   "2=Renumber the exported stems 1..N (no gaps)");
    EXPECT_EQ (items (c.namingRules.collisionBox), "1=Overwrite|2=Increment the version|3=Stop and ask");
    EXPECT_EQ (items (c.rules.emptyStemsBox), "1=Do not export empty stems|2=Export empty stems as silence|"
                                              "3=Treat an empty stem as an error");
    // Custom has id 100, apart from the fixed separators 1 to 6.
    EXPECT_EQ (items (c.namingRules.separatorChooser.choiceBox), "1=underscore  _|2=hyphen  -|3=spaced hyphen  -  |"
                                                                 "4=space|5=dot  .|6=none|100=custom...");
}

// A control that cannot show its stored value leaves that field alone until
// the user changes that very control.
TEST (ExportSettingsBlocks, AFieldItsControlCannotShowStaysUntilThatControlIsChanged)
{
    // A stored value a control cannot display, how the control shows it, a change to that very
    // control, and what that change stores.
    struct UnshowableCase
    {
        const char* name;
        // Puts the unshowable value into the default preset before it is stored.
        std::function<void (Settings&)> store;
        // Checks the stand-off display: no item selected (id 0), or a slider held at an end of its
        // range.
        std::function<void (ExportSettingsControls&)> checkShown;
        std::function<void (ExportSettingsControls&)> changeThatControl;
        // The expected change once that control is used; until then the odd value must survive
        // untouched.
        std::function<void (Settings&)> afterThatChange;
    };
    // The target slider ends at -24 and shows -30 as -24, but -30 stays stored until the slider
    // itself moves.
    const std::vector<UnshowableCase> cases {
        { "index padding 5", [] (Settings& s) { s.naming.indexPadding = 5; },
          [] (auto& c) { EXPECT_EQ (c.namingRules.indexPaddingBox.getSelectedId(), 0); },
          [] (auto& c) { choose (c.namingRules.indexPaddingBox, 2); }, [] (Settings& s) { s.naming.indexPadding = 2; } },
        { "index padding 6", [] (Settings& s) { s.naming.indexPadding = 6; },
          [] (auto& c) { EXPECT_EQ (c.namingRules.indexPaddingBox.getSelectedId(), 0); },
          [] (auto& c) { choose (c.namingRules.indexPaddingBox, 1); }, [] (Settings& s) { s.naming.indexPadding = 1; } },
        { "target below the slider", [] (Settings& s) { s.headroom.targetDb = -30.0; },
          [] (auto& c) { EXPECT_EQ (c.headroom.targetSlider.getValue(), -24.0); },
          [] (auto& c) { slide (c.headroom.targetSlider, -20.0); }, [] (Settings& s) { s.headroom.targetDb = -20.0; } },
        { "a format rate the codec list lacks",
          [] (Settings& s) { s.formats[0].sampleRate = 32000.0; },
          [] (auto& c) { EXPECT_EQ (c.formats.firstRow.rateBox.getSelectedId(), 0); },
          [] (auto& c) { choose (c.formats.firstRow.rateBox, 48000); },
          [] (Settings& s) { s.formats[0].sampleRate = 48000.0; } },
        { "shared gain with independent alternative mixes",
          [] (Settings& s)
          {
              s.batch.gainMode = BatchGainMode::sharedAcrossBatch;
              s.headroom.submixesReachTargetIndependently = true;
          },
          [] (auto& c) { EXPECT_EQ (c.headroom.gainScopeBox.getText(), "One gain for the whole run"); },
          [] (auto& c)
          {
              // A list does not report the item it already shows: away and back.
              choose (c.headroom.gainScopeBox, 1);
              // Only the independent alternative mixes change, because the shared batch gain was
              // already what item 2 stands for.
              choose (c.headroom.gainScopeBox, 2);
          },
          [] (Settings& s) { s.headroom.submixesReachTargetIndependently = false; } },
        { "true peak oversampling 16", [] (Settings& s) { s.headroom.truePeakOversampling = 16; },
          [] (auto& c) { EXPECT_EQ (c.headroom.oversamplingBox.getSelectedId(), 0); },
          [] (auto& c) { choose (c.headroom.oversamplingBox, 4); }, [] (Settings& s) { s.headroom.truePeakOversampling = 4; } },
        { "a floor of -100 dB", [] (Settings& s) { s.silenceGate.floorDb = -100.0; },
          [] (auto& c) { EXPECT_EQ (c.cleanup.depthSlider.getValue(), -80.0); },
          [] (auto& c) { slide (c.cleanup.depthSlider, -40.0); }, [] (Settings& s) { s.silenceGate.floorDb = -40.0; } },
        { "a fade in of 1 ms", [] (Settings& s) { s.silenceGate.fadeInSeconds = 0.001; },
          [] (auto& c) { EXPECT_EQ (c.cleanup.fadeInSlider.getTextFromValue (c.cleanup.fadeInSlider.getValue()), "5 ms"); },
          [] (auto& c) { slide (c.cleanup.fadeInSlider, 10.0); }, [] (Settings& s) { s.silenceGate.fadeInSeconds = 0.01; } },
        { "a project rate the list lacks", [] (Settings& s) { s.masterSampleRate = 32000.0; },
          [] (auto& c) { EXPECT_EQ (c.headroom.projectRateBox.getSelectedId(), 0); },
          [] (auto& c) { choose (c.headroom.projectRateBox, 96000); }, [] (Settings& s) { s.masterSampleRate = 96000.0; } },
    };

    // A fresh session per case, as in the first test, so each odd value is checked on its own.
    for (const auto& c : cases)
    {
        Session session;
        auto preset = Preset::makeBuiltInDefault();
        c.store (preset.exportSettings);
        session.setPreset (preset);
        test::BoundExportControls bound (session);
        // The control shows its fallback while the stored field still holds the odd value.
        c.checkShown (bound.controls);

        // Changes of other controls (in the same block and elsewhere) keep it.
        auto expected = session.getPreset().exportSettings;
        // Four changes in other blocks and in the same row or block; each must write its own field
        // and leave the odd value stored.
        flip (bound.controls.headroom.remeasureToggle);
        expected.headroom.verifyLevelAfterGain = ! expected.headroom.verifyLevelAfterGain;
        choose (bound.controls.namingRules.collisionBox, 3);
        expected.naming.collisionPolicy = CollisionPolicy::abort;
        // Changes the first format row, which writes both rows; the odd format rate in that very
        // row must still survive.
        choose (bound.controls.formats.firstRow.ditherBox, 1);
        expected.formats[0].dither = DitherMode::none;
        slide (bound.controls.cleanup.holdSlider, 3.0);
        expected.silenceGate.minimumSeconds = 3.0;
        // Proves the odd field was not replaced by what its control shows.
        EXPECT_TRUE (bound.stored() == expected) << c.name << ": " << differences (bound.stored(), expected);

        // Changing that very control stores what it shows.
        c.changeThatControl (bound.controls);
        c.afterThatChange (expected);
        EXPECT_TRUE (bound.stored() == expected) << c.name << ": " << differences (bound.stored(), expected);
    }
}

// Exercises the chooser alone: default state, choosing, the custom field, programmatic setting,
// and layout.
TEST (ExportSettingsBlocks, SeparatorChooserChoicesAndCustomText)
{
    SeparatorChooser chooser;
    juce::StringArray reported;
    // Records every reported separator in brackets, so blanks and empty separators stay visible in
    // the joined text.
    chooser.onChange = [&reported] (const juce::String& s) { reported.add ("[" + s + "]"); };
    // A new chooser starts on underscore, item 1, with the custom field hidden.
    EXPECT_EQ (chooser.getSeparator(), "_");
    EXPECT_EQ (chooser.choiceBox.getSelectedId(), 1);
    EXPECT_FALSE (chooser.customField.isVisible());

    choose (chooser.choiceBox, 3);
    EXPECT_EQ (chooser.getSeparator(), " - ");
    // Choosing custom shows the field filled with the current separator but reports nothing; only
    // a commit reports.
    choose (chooser.choiceBox, SeparatorChooser::customId);
    EXPECT_TRUE (chooser.customField.isVisible());
    EXPECT_EQ (chooser.customField.getText(), " - ");
    EXPECT_EQ (reported.size(), 1) << "custom... alone changes nothing";
    choose (chooser.choiceBox, 3);   // the same separator chosen again is reported again
    EXPECT_FALSE (chooser.customField.isVisible());
    EXPECT_EQ (reported.joinIntoString (","), "[ - ],[ - ]");
    choose (chooser.choiceBox, SeparatorChooser::customId);
    // Committing the field with the text it already had reports nothing.
    chooser.commitCustom();
    EXPECT_EQ (reported.size(), 2) << "unchanged text is no change";
    // Sets the text without notification, so the report below comes only from commitCustom.
    chooser.customField.setText (" + ", juce::dontSendNotification);
    chooser.commitCustom();
    // Blanks around the custom text are kept as typed, unlike the full mix name, which is trimmed.
    EXPECT_EQ (chooser.getSeparator(), " + ") << "typed exactly, blanks kept";
    EXPECT_EQ (reported.size(), 3);

    // setSeparator picks the matching fixed item and hides the field; a separator with no item
    // selects custom and fills the field.
    chooser.setSeparator ("_");
    EXPECT_EQ (chooser.choiceBox.getText(), "underscore  _");
    EXPECT_FALSE (chooser.customField.isVisible());
    chooser.setSeparator ("~");
    EXPECT_EQ (chooser.choiceBox.getSelectedId(), SeparatorChooser::customId);
    EXPECT_TRUE (chooser.customField.isVisible());
    EXPECT_EQ (chooser.customField.getText(), "~");
    EXPECT_EQ (reported.size(), 3) << "setSeparator never reports";

    // At width 400: caption 0 to 90, a 5 pixel gap, the box 95 to 265, another gap, the field 270
    // to 350; the last 50 pixels stay empty.
    chooser.setBounds (0, 0, 400, 30);
    EXPECT_EQ (chooser.caption.getBounds(), juce::Rectangle<int> (0, 0, 90, 30));
    EXPECT_EQ (chooser.choiceBox.getBounds(), juce::Rectangle<int> (95, 0, 170, 30));
    EXPECT_EQ (chooser.customField.getBounds(), juce::Rectangle<int> (270, 0, 80, 30));
    // A wider caption moves the box along by the same amount: 120 plus the 5 pixel gap puts it at
    // 125.
    chooser.setCaptionWidth (120);
    EXPECT_EQ (chooser.choiceBox.getX(), 125);
}

TEST (ExportSettingsBlocks, ACustomSeparatorTypedAsUnderscoreShowsTheUnderscoreChoiceNextTime)
{
    Session session;
    session.setPreset (Preset::makeBuiltInDefault());
    test::BoundExportControls bound (session);
    auto& chooser = bound.controls.namingRules.separatorChooser;
    // Starts from "-" so the custom "_" that follows is an actual change and is pushed.
    choose (chooser.choiceBox, 2);
    EXPECT_EQ (bound.stored().naming.separator, "-");
    choose (chooser.choiceBox, SeparatorChooser::customId);
    chooser.customField.setText ("_", juce::dontSendNotification);
    // Committing "_" as custom text stores it and rebuilds the stem template with it.
    chooser.commitCustom();
    EXPECT_EQ (bound.stored().naming.separator, "_");
    EXPECT_EQ (bound.stored().naming.stemTemplate, "{project}_{cue}_{stemIndex}_{stemName}");
    bound.controls.pullFrom (session.getPreset());
    // On the next pull a custom value equal to a fixed item shows that item, not custom.
    EXPECT_EQ (chooser.choiceBox.getText(), "underscore  _");
}

TEST (ExportSettingsBlocks, DependentControlsFollowTheStoredSettings)
{
    Session session;
    session.setPreset (Preset::makeBuiltInDefault());
    test::BoundExportControls bound (session);
    auto& c = bound.controls;

    // The default has the gate off, so its sliders and labels are disabled until the gate toggle
    // is switched on.
    EXPECT_FALSE (c.cleanup.belowSlider.isEnabled());
    EXPECT_FALSE (c.cleanup.depthLabel.isEnabled());
    flip (c.cleanup.gateToggle);
    for (auto* slider : { &c.cleanup.belowSlider, &c.cleanup.holdSlider, &c.cleanup.fadeInSlider,
                          &c.cleanup.fadeOutSlider, &c.cleanup.depthSlider })
        EXPECT_TRUE (slider->isEnabled());
    EXPECT_TRUE (c.cleanup.fadeOutLabel.isEnabled());

    // With folder mirroring on, the folder-per-cue toggle is disabled; switching mirroring off
    // enables it.
    EXPECT_FALSE (c.cues.folderPerCueToggle.isEnabled());
    flip (c.cues.mirrorToggle);
    EXPECT_TRUE (c.cues.folderPerCueToggle.isEnabled());

    // A stored name of its own stays through later changes and shows in the caption.
    auto preset = session.getPreset();
    // A stems folder with a name of its own, stored from outside the controls.
    preset.exportSettings.stemsSubFolder = "Stems";
    session.setPreset (preset);
    EXPECT_EQ (c.rules.stemsFolderToggle.getButtonText(), "Put the stems in a Stems folder inside each cue folder");
    // The unrelated full-mix change must leave "Stems" stored.
    flip (c.rules.fullMixToggle);
    flip (c.rules.stemsFolderToggle);
    // Switching the stems toggle off clears the name, and the caption falls back to STEMS.
    EXPECT_EQ (bound.stored().stemsSubFolder, "");
    EXPECT_EQ (c.rules.stemsFolderToggle.getButtonText(), "Put the stems in a STEMS folder inside each cue folder");
    flip (c.rules.stemsFolderToggle);
    // Switched on again, it stores "STEMS", not the earlier "Stems".
    EXPECT_EQ (bound.stored().stemsSubFolder, "STEMS");

    // The cue caption has three forms: none, exactly one with its name, and a count for more.
    c.cues.showCues ({});
    EXPECT_EQ (c.cues.cueCaption.getText(), "Nothing imported yet.");
    TrackGroup one;
    one.name = "Harbour Lights";
    c.cues.showCues ({ one });
    EXPECT_EQ (c.cues.cueCaption.getText(), "One cue: Harbour Lights");
    c.cues.showCues ({ one, one, one });
    EXPECT_EQ (c.cues.cueCaption.getText(), "3 cues will be rendered one after the other, never summed together.");
}

// Checks tooltips, editor titles, palette visibility and section header texts on unbound controls.
TEST (ExportSettingsBlocks, TheTooltipsSayWhatTheControlsDo)
{
    ExportSettingsControls c;
    EXPECT_EQ (c.cues.folderNameBox.getTooltip(), "The folder that holds a set of stems names the track it belongs to.");
    EXPECT_EQ (c.headroom.targetSlider.getTooltip(), "The peak level the whole delivery is scaled to reach.");
    EXPECT_TRUE (c.headroom.remeasureToggle.getTooltip().startsWith ("Off, the level after the gain"));
    EXPECT_EQ (c.namingRules.fullMixNameField.getTooltip(), "Goes into the mix file name wherever the template has "
                                                            "Stem name. Typed exactly: \"FullMix\" stays \"FullMix\".");
    EXPECT_TRUE (c.namingRules.mixesFirstToggle.getTooltip().contains ("one run through the whole delivery.\n\nOff:"));
    EXPECT_EQ (c.namingRules.separatorChooser.choiceBox.getTooltip(), "What goes between the pieces of every name in this delivery.");
    EXPECT_EQ (c.cleanup.belowSlider.getTooltip(), "The level a track has to stay under to count as not playing.");
    EXPECT_EQ (c.rules.submixesToggle.getTooltip(), "The alternative mixes defined in step 2. Switch it off and they "
                                                    "stay in the preset, unwritten this time round.");
    EXPECT_EQ (c.naming.stemEditor.title.getText(), "Stem file name");
    // Only the stem editor shows the token palette.
    EXPECT_TRUE (c.naming.stemEditor.isPaletteShown());
    EXPECT_FALSE (c.naming.mixEditor.isPaletteShown());
    EXPECT_EQ (c.headroom.header.title, "Headroom");
    EXPECT_EQ (c.headroom.header.subtitle, "one global gain for everything");
    EXPECT_EQ (c.formats.header.subtitle, "");
}

// A slider dragged with the mouse reports once, on release; a value typed
// into its box reports at once.
TEST (ExportSettingsBlocks, ADraggedSliderPushesOnceWhenReleased)
{
    // A default palette and the pointer moved away keep colours and any leftover mouse state from
    // other tests out of this one.
    test::ScopedDefaultPalette palette;
    test::exportPointerAway();
    Session session;
    session.setPreset (Preset::makeBuiltInDefault());
    test::BoundExportControls bound (session);
    auto& block = bound.controls.headroom;
    // Sized to its preferred height at 600 wide, the same size as the window below, so the slider
    // layout matches what is clicked.
    block.setSize (600, block.getPreferredHeight (600));
    test::ScopedWindow window (block, { 50, 50, 600, block.getPreferredHeight (600) });

    auto& slider = block.targetSlider;
    // Maps a value to a pixel linearly across the track: on the -24 to 0 target range, -10 lies
    // 14/24 of the way from the track's left edge.
    const auto xFor = [&slider] (double value)
    {
        const auto layout = slider.getLookAndFeel().getSliderLayout (slider);
        const auto track = layout.sliderBounds;
        return track.getX() + (int) std::lround ((value - slider.getMinimum()) / (slider.getMaximum() - slider.getMinimum()) * track.getWidth());
    };
    const auto y = slider.getHeight() / 2;
    test::exportMoveTo (slider, { xFor (-3.0), y });
    test::exportPressAt (slider, { xFor (-3.0), y });
    // Drags in whole decibels from -4 to -10; each step moves the slider while the binding holds
    // back the push.
    for (double v = -4.0; v >= -10.0; v -= 1.0)
        test::exportDragTo (slider, { xFor (v), y });
    EXPECT_EQ (bound.pushes, 0) << "nothing is pushed while the slider is dragged";
    test::exportReleaseAt (slider, { xFor (-10.0), y });
    EXPECT_EQ (bound.pushes, 1);
    // Pixel rounding in xFor lets the dropped value miss -10 slightly, hence the 0.3 dB tolerance.
    EXPECT_NEAR (bound.stored().headroom.targetDb, -10.0, 0.3);
    // The single push on release stores the value the slider ended on.
    EXPECT_NEAR (bound.stored().headroom.targetDb, slider.getValue(), 1e-9);
    test::exportPointerAway();
}

TEST (ExportSectionHeader, TitleSubtitleAndRule)
{
    test::ScopedDefaultPalette palette;
    SectionHeader header ("Noise floor cleanup", "applied to each track before summing");
    header.setSize (600, 27);
    // The rule is drawn at half the cap height of the heading font, so the test derives its row
    // from that height.
    const auto baseline = SectionHeader::capHeight (AppLookAndFeel::headingFont());
    EXPECT_GT (baseline, 8);
    EXPECT_LT (baseline, 16);

    const auto image = test::snapshot (header);
    // Counts pixels within 3 of the subtle outline colour along one row from x 400 to 600; more
    // than 190 of those 200 means the rule reaches the right edge.
    const auto rule = test::exportCountNear (image, { 400, baseline / 2, 200, 1 }, detail::activePalette.subtleOutline, 3);
    EXPECT_GT (rule, 190) << "a rule runs to the right edge";
    // Two rows lower, no such pixels, so the rule is a thin line at that height only.
    EXPECT_EQ (test::exportCountNear (image, { 400, baseline / 2 + 2, 200, 1 }, detail::activePalette.subtleOutline, 3), 0);

    // Narrower than its title: no rule, the title clipped by the component.
    SectionHeader narrow ("Noise floor cleanup", "applied to each track before summing");
    narrow.setSize (60, 27);
    const auto clipped = test::snapshot (narrow);
    // At 60 pixels wide the title fills the width and no rule pixels appear.
    EXPECT_EQ (test::exportCountNear (clipped, { 0, baseline / 2, 60, 1 }, detail::activePalette.subtleOutline, 3), 0);
    bool self = true, children = true;
    narrow.getInterceptsMouseClicks (self, children);
    // The header does not take mouse clicks itself.
    EXPECT_FALSE (self);
}

TEST (ExportSettingsBlocks, ScreenshotOfTheBlocksStacked)
{
    test::ScopedDefaultPalette palette;
    Session session;
    // The example preset, with the gate on and a second float format, so every block has something
    // to show.
    auto preset = Preset::makeHybridOrchestraExample();
    preset.exportSettings.silenceGate.enabled = true;
    preset.exportSettings.formats.push_back (OutputFormat());
    preset.exportSettings.formats[1].codec = Codec::wav;
    preset.exportSettings.formats[1].sampleFormat = SampleFormat::float32;
    preset.exportSettings.formats[1].subFolder = "float";
    preset.exportSettings.formats[1].dither = DitherMode::tpdf;
    session.setPreset (preset);
    test::BoundExportControls bound (session);
    TrackGroup cue;
    cue.name = "Harbour Lights";
    bound.controls.showSession (session.getPreset(), {}, { cue });

    // Gives the blocks a DragAndDropContainer ancestor, which JUCE drag sources look up among
    // their parents.
    struct Stack : juce::Component, juce::DragAndDropContainer
    {
        void paint (juce::Graphics& g) override { g.fillAll (detail::activePalette.panelBackground); }
    } stack;
    // Blocks are stacked top to bottom with 24 pixel gaps, starting 12 pixels in.
    int y = 12;
    int x = 12;
    const int columnWidth = 640;
    for (auto* block : bound.controls.blocks())
    {
        const auto h = block->getPreferredHeight (columnWidth);
        // When the next block would pass y 1640, a new column starts 24 pixels to the right at the
        // top again.
        if (y + h > 1640)
        {
            y = 12;
            x += columnWidth + 24;
        }
        stack.addAndMakeVisible (*block);
        block->setBounds (x, y, columnWidth, h);
        y += h + 24;
    }
    // Two 640 pixel columns plus 12 pixel outer margins and the 24 pixel gap give 1328; the height
    // leaves 20 pixels below the 1640 limit.
    stack.setSize (2 * columnWidth + 48, 1660);
    test::ScopedWindow window (stack, { 0, 0, stack.getWidth(), stack.getHeight() });
    // Lets the message loop run so the window is painted before the images are taken.
    test::pump (60);
    test::exportScreenshot (stack, "export-settings-blocks.png");
    test::exportScreenshot (bound.controls.formats, "export-format-rows.png");
    // The second row, a float format with dither, is 52 pixels tall because its note takes room.
    EXPECT_EQ (bound.controls.formats.secondRow.getHeight(), 52) << "the row grows for its note";
}

} // namespace
} // namespace brenlow::ui

namespace brenlow::ui::test
{
TEST (ExportSettingsBlocks, ASliderBesideItsLabelStartsItsTrackAtTheControlColumn)
{
    ExportSettingsControls c;
    auto& block = c.cleanup;
    const std::pair<juce::Label*, juce::Slider*> rows[] { { &block.belowLabel, &block.belowSlider },
                                                          { &block.holdLabel, &block.holdSlider },
                                                          { &block.depthLabel, &block.depthSlider } };
    for (const int width : { 420, 900 })
    {
        // Checked at a narrow and a wide block, so the column rule holds across widths.
        block.setBounds (0, 0, width, 600);
        for (const auto& [label, slider] : rows)
        {
            // Where the track starts inside the slider, from the look and feel's layout.
            const auto margin = slider->getLookAndFeel().getSliderLayout (*slider).sliderBounds.getX();
            EXPECT_GT (margin, 0) << "the slider has a margin before its track";
            // The control column begins 5 pixels after the label.
            EXPECT_EQ (slider->getX() + margin, label->getRight() + 5) << width;
        }
    }
}
} // namespace brenlow::ui::test
