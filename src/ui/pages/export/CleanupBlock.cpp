// The "Noise floor cleanup" settings block: the silence gate's controls and
// their reading from and writing to the export settings.
#include "ui/pages/export/SettingsBlocks.h"

#include "ui/TypedNumber.h"

namespace brenlow::ui
{
namespace
{
// "Take down by" at the bottom of its range removes the stretch outright,
// which the gate stores as -400 dB.
constexpr double depthMinimum = -80.0;
// The floor the gate stores for a stretch that is removed outright. pullFrom shows any stored
// floor at or below it as the slider's minimum, and pushTo stores it whenever the slider sits at
// that minimum: -80 on the slider becomes -400, and a stored -500 shows as -80.
constexpr double silenceDb = -400.0;
} // namespace

// Sets up every caption and slider first, then registers them for change tracking, then lays out
// the rows.
CleanupBlock::CleanupBlock()
    : SettingsBlock ("Noise floor cleanup", "applied to each track before summing")
{
    gateToggle.setTooltip ("A track exported from a DAW runs the whole cue whether its instrument is playing or not, "
                           "and where it is not it usually carries a noise floor rather than silence. Summed across "
                           "forty tracks that becomes audible.");

    setUpCaption (belowLabel, "Below", false);
    setUpCaption (holdLabel, "For at least", false);
    setUpCaption (fadeInLabel, "Fade in", false);
    setUpCaption (fadeOutLabel, "Fade out", false);
    setUpCaption (depthLabel, "Take down by", false);

    // The threshold is shown and stored in dB and the hold time in seconds. The two fades are
    // shown in milliseconds but stored in seconds.
    setUpSlider (belowSlider, -120.0, -20.0, 0.5, " dB", "The level a track has to stay under to count as not playing.");
    setUpSlider (holdSlider, 0.2, 10.0, 0.1, " s",
                 "How long it has to stay there before it counts as a rest. Short values work inside phrasing, which "
                 "is heard as the cleanup opening and closing under the cue.");
    setUpSlider (fadeInSlider, 5.0, 1000.0, 1.0, " ms",
                 "The ramp back up out of each silenced stretch, before the instrument returns. Usually shorter than "
                 "the fade out: a long one lets the noise floor back in ahead of the note that justifies it.");
    setUpSlider (fadeOutSlider, 5.0, 1000.0, 1.0, " ms",
                 "The ramp down into each silenced stretch. It acts inside the stretch, so it never touches audio that "
                 "is still playing - what it follows is the decay that has already fallen below the threshold.");
    setUpSlider (depthSlider, depthMinimum, -1.0, 1.0, {},
                 "How far down a cleaned stretch is taken. All the way at the bottom of the range, which removes it "
                 "outright; anything else leaves the room or the tail under the cue, quieter but present.");
    // At or below the minimum the depth reads as minus infinity dB. Above it the value is rounded
    // to whole dB, so -12.4 shows as "-12 dB".
    depthSlider.textFromValueFunction = [] (double value)
    {
        if (value <= depthMinimum)
            return juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e dB"));
        return juce::String (juce::roundToInt (value)) + " dB";
    };
    // Typing "inf" in any case, or the infinity sign, gives the minimum, which pushTo then stores
    // as removal. Any other text goes through readTypedNumber.
    depthSlider.valueFromTextFunction = [] (const juce::String& text)
    {
        if (text.containsIgnoreCase ("inf") || text.containsChar ((juce::juce_wchar) 0x221e))
            return depthMinimum;
        return readTypedNumber (text);
    };
    // Refreshes the displayed text so the new text function applies to the slider's current value
    // right away.
    depthSlider.updateText();

    // Each control is watched so that pushTo can ask wasChangedByUser for it and write only the
    // values the user touched.
    watch (gateToggle);
    for (auto* slider : { &belowSlider, &holdSlider, &fadeInSlider, &fadeOutSlider, &depthSlider })
        watch (*slider);

    addToggleRow (gateToggle);
    addRow (&belowLabel, &belowSlider, 30, 760);
    addRow (&holdLabel, &holdSlider, 30, 760);
    addRow (&fadeInLabel, &fadeInSlider, 30, 760);
    addRow (&fadeOutLabel, &fadeOutSlider, 30, 760);
    addRow (&depthLabel, &depthSlider, 30, 760);
}

// forgetChanges comes first, and each value is set without notification, so loading the settings
// never counts as a user edit. The stored fade seconds are multiplied for display: 0.025 s shows
// as 25 ms.
void CleanupBlock::pullFrom (const ExportSettings& settings)
{
    forgetChanges();
    const auto& gate = settings.silenceGate;
    gateToggle.setToggleState (gate.enabled, juce::dontSendNotification);
    belowSlider.setValue (gate.thresholdDb, juce::dontSendNotification);
    holdSlider.setValue (gate.minimumSeconds, juce::dontSendNotification);
    fadeInSlider.setValue (gate.fadeInSeconds * 1000.0, juce::dontSendNotification);
    fadeOutSlider.setValue (gate.fadeOutSeconds * 1000.0, juce::dontSendNotification);
    depthSlider.setValue (gate.floorDb <= silenceDb ? depthMinimum : gate.floorDb, juce::dontSendNotification);
    refreshDependents (settings);
}

// Writes only the fields whose control the user changed, so every other gate field keeps what the
// settings already held.
void CleanupBlock::pushTo (ExportSettings& settings) const
{
    auto& gate = settings.silenceGate;
    if (wasChangedByUser (gateToggle))
        gate.enabled = gateToggle.getToggleState();
    if (wasChangedByUser (belowSlider))
        gate.thresholdDb = steppedValue (belowSlider);
    if (wasChangedByUser (holdSlider))
        gate.minimumSeconds = steppedValue (holdSlider);
    if (wasChangedByUser (fadeInSlider))
        gate.fadeInSeconds = steppedValue (fadeInSlider) / 1000.0;
    if (wasChangedByUser (fadeOutSlider))
        gate.fadeOutSeconds = steppedValue (fadeOutSlider) / 1000.0;
    if (wasChangedByUser (depthSlider))
        gate.floorDb = steppedValue (depthSlider) <= depthMinimum ? silenceDb : steppedValue (depthSlider);
}

// Enables the sliders and their captions from the gate flag in the given settings, not from the
// toggle's own state. The toggle itself is left enabled.
void CleanupBlock::refreshDependents (const ExportSettings& settings)
{
    const auto on = settings.silenceGate.enabled;
    for (juce::Component* c : { (juce::Component*) &belowSlider, (juce::Component*) &holdSlider,
                                (juce::Component*) &fadeInSlider, (juce::Component*) &fadeOutSlider,
                                (juce::Component*) &depthSlider, (juce::Component*) &belowLabel,
                                (juce::Component*) &holdLabel, (juce::Component*) &fadeInLabel,
                                (juce::Component*) &fadeOutLabel, (juce::Component*) &depthLabel })
        c->setEnabled (on);
}

} // namespace brenlow::ui
