// The "Headroom" settings block: the target peak and how it is measured and
// reached.
#include "ui/pages/export/SettingsBlocks.h"

namespace brenlow::ui
{
namespace
{
// These ids are also the scope combo's item ids, and they fold two settings into one choice: the
// batch gain mode and whether submixes reach the target on their own.
enum GainScope : int { eachCue = 1, wholeRun = 2, eachCueAndMix = 3 };
} // namespace

HeadroomBlock::HeadroomBlock()
    : SettingsBlock ("Headroom", "one global gain for everything")
{
    setUpCaption (targetLabel, "Target level", true);
    setUpCaption (gainScopeLabel, "Gain scope", true);
    setUpCaption (measureLabel, "Measure", true);
    setUpCaption (gainModeLabel, "Gain mode", true);
    setUpCaption (oversamplingLabel, "True peak oversampling", true);
    setUpCaption (projectRateLabel, "Project sample rate", true);

    setUpSlider (targetSlider, -24.0, 0.0, 0.1, " dB", "The peak level the whole delivery is scaled to reach.");

    gainScopeBox.addItem ("Each cue reaches the target on its own", eachCue);
    gainScopeBox.addItem ("One gain for the whole run", wholeRun);
    gainScopeBox.addItem ("Each cue, and each alternative mix, on its own", eachCueAndMix);
    gainScopeBox.setTooltip ("One gain for the whole run keeps the cues at the loudness they have against each "
                             "other. Use it for an album.");
    measureBox.addItem ("Sample peak", 1);
    measureBox.addItem ("True peak (recommended)", 2);
    gainModeBox.addItem ("Always reach the target", 1);
    gainModeBox.addItem ("Attenuate only", 2);
    for (auto factor : { 2, 4, 8 })
        oversamplingBox.addItem (juce::String (factor) + "x", factor);
    // Each rate's item id is the rate cast to int, for example 48000, so pullFrom can select it by
    // casting masterSampleRate the same way.
    for (auto rate : ExportSettings::supportedSampleRates())
        projectRateBox.addItem (describeSampleRate (rate), (int) rate);
    remeasureToggle.setTooltip (
        "Off, the level after the gain is worked out from the level before it, which is exact: a constant gain "
        "scales a true peak by the same amount. On, the mix is measured a second time so the figure comes from the "
        "delivered samples rather than from the arithmetic. It checks the program, not the audio, and it is the "
        "slowest thing in a render after writing the files.");

    // Registering each control lets pushTo ask wasChangedByUser for it, so only the controls the
    // user touched are written back.
    watch (targetSlider);
    for (auto* box : { &gainScopeBox, &measureBox, &gainModeBox, &oversamplingBox, &projectRateBox })
        watch (*box);
    watch (remeasureToggle);

    addRow (&targetLabel, &targetSlider, 30, 760);
    addRow (&gainScopeLabel, &gainScopeBox, 30, comboSized);
    addRow (&measureLabel, &measureBox, 30, comboSized);
    addRow (&gainModeLabel, &gainModeBox, 30, comboSized);
    addRow (&oversamplingLabel, &oversamplingBox, 30, comboSized);
    addRow (&projectRateLabel, &projectRateBox, 30, comboSized);
    addToggleRow (remeasureToggle);
}

void HeadroomBlock::pullFrom (const ExportSettings& settings)
{
    // Clearing the change record first means the values set below are not taken for user edits;
    // they are also set without notification.
    forgetChanges();
    const auto& headroom = settings.headroom;
    targetSlider.setValue (headroom.targetDb, juce::dontSendNotification);

    // A shared batch gain shows as wholeRun whatever the submix flag says; otherwise the flag
    // picks eachCueAndMix (3) over eachCue (1).
    const auto scope = settings.batch.gainMode == BatchGainMode::sharedAcrossBatch ? wholeRun
                       : headroom.submixesReachTargetIndependently           ? eachCueAndMix
                                                                             : eachCue;
    gainScopeBox.setSelectedId (scope, juce::dontSendNotification);
    // Ids 1 and 2 match the measure items added in the constructor, so any peak mode other than
    // true peak shows as sample peak.
    measureBox.setSelectedId (headroom.peakMode == PeakMode::truePeak ? 2 : 1, juce::dontSendNotification);
    gainModeBox.setSelectedId (headroom.gainMode == GainMode::attenuateOnly ? 2 : 1, juce::dontSendNotification);
    // Oversampling ids are the factors themselves, so a stored 4 selects "4x"; a value other than
    // 2, 4 or 8 matches no item.
    oversamplingBox.setSelectedId (headroom.truePeakOversampling, juce::dontSendNotification);
    projectRateBox.setSelectedId ((int) settings.masterSampleRate, juce::dontSendNotification);
    remeasureToggle.setToggleState (headroom.verifyLevelAfterGain, juce::dontSendNotification);
}

void HeadroomBlock::pushTo (ExportSettings& settings) const
{
    auto& headroom = settings.headroom;
    // Settings whose control was not touched keep their incoming values, even ones the block could
    // not display.
    if (wasChangedByUser (targetSlider))
        headroom.targetDb = steppedValue (targetSlider);

    if (wasChangedByUser (gainScopeBox))
    {
        const auto scope = gainScopeBox.getSelectedId();
        // Both per-cue choices map to perTrack; only the submix flag tells eachCue and
        // eachCueAndMix apart.
        settings.batch.gainMode = scope == wholeRun ? BatchGainMode::sharedAcrossBatch : BatchGainMode::perTrack;
        headroom.submixesReachTargetIndependently = scope == eachCueAndMix;
    }
    if (wasChangedByUser (measureBox))
        headroom.peakMode = measureBox.getSelectedId() == 2 ? PeakMode::truePeak : PeakMode::samplePeak;
    if (wasChangedByUser (gainModeBox))
        headroom.gainMode = gainModeBox.getSelectedId() == 2 ? GainMode::attenuateOnly : GainMode::alwaysReachTarget;
    if (wasChangedByUser (oversamplingBox))
        headroom.truePeakOversampling = juce::jlimit (2, 8, oversamplingBox.getSelectedId());
    // An id of 0 means no rate is selected, and the project rate is then left as it was.
    if (wasChangedByUser (projectRateBox) && projectRateBox.getSelectedId() > 0)
        settings.masterSampleRate = (double) projectRateBox.getSelectedId();
    if (wasChangedByUser (remeasureToggle))
        headroom.verifyLevelAfterGain = remeasureToggle.getToggleState();
}

} // namespace brenlow::ui
