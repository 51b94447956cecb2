// The Preset page's stem editor: its fields and their layout, the keyword
// rules and exclusions checked before they are stored, the typing pause
// before a commit, and the stem colour chooser.
#include "ui/pages/preset/PresetStemList.h"

#include "core/preset/PresetSerializer.h"
#include "core/preset/RuleTextFormat.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/widgets/ArrowStepButton.h"
#include "ui/widgets/StepperSlider.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace brenlow::ui
{
namespace
{

// Each keystroke restarts the timer with this value, so a text edit is committed once typing has
// paused for 600 ms. Return, Escape, focus loss or the pointer leaving a field commit it sooner.
constexpr int debounceMilliseconds = 600;
// These are the stepper's bounds. commitStemEditor clamps a stored priority into them to decide
// whether the stepper was actually moved.
constexpr int lowestPriority = -100;
constexpr int highestPriority = 100;

// This help text sits on the rules field. The field's text is later read by ruleText::fromText in
// commitStemEditor.
juce::String rulesTooltip()
{
    return "Rules separated by commas; a new line works too.\n"
           "  boom, riser           two whole-word rules\n"
           "  sound design          a space inside a rule means a phrase\n"
           "  riser @50             rule priority\n"
           "  waterphone !choir     does not fire when 'choir' is present\n"
           "  brass !low !soft      one '!' per exclusion\n"
           "  ~piano                the whole file name must be exactly this\n"
           "  ?strings              approximate (only when fuzzy matching is on)";
}

// The text is split at commas and line breaks, each piece is trimmed and empty pieces are dropped.
// Order and duplicates are kept, so "choir, , vox\nchoir" gives choir, vox, choir.
juce::StringArray splitExclusions (const juce::String& text)
{
    juce::StringArray words;
    words.addTokens (text, ",\n\r", {});
    words.trim();
    words.removeEmptyStrings();
    return words;
}

// Why the preset reader would refuse these rules or exclusions, or empty:
// what cannot be loaded again must not be stored.
juce::String whyUnstorable (const std::vector<KeywordRule>& rules, const juce::StringArray& exclusions)
{
    using Limits = PresetSerializer;
    // Length is counted in characters. A text exactly maximumTextLength long still passes.
    const auto tooLong = [] (const juce::String& text) { return text.length() > Limits::maximumTextLength; };

    // The checks run in a fixed order and stop at the first failure, so the user sees one reason
    // at a time. The rule count is checked before any rule's contents.
    if ((int) rules.size() > Limits::maximumRulesPerStem)
        return "A stem holds at most " + juce::String (Limits::maximumRulesPerStem) + " keyword rules, and these are "
               + juce::String ((int) rules.size()) + ".";

    for (auto& rule : rules)
    {
        if (tooLong (rule.pattern) || tooLong (rule.note))
            return "A keyword rule is longer than " + juce::String (Limits::maximumTextLength) + " characters.";

        // A rule holding exactly maximumListEntries exclusions passes. Only more than that is
        // refused.
        if (rule.excludes.size() > Limits::maximumListEntries)
            return "A keyword rule holds more than " + juce::String (Limits::maximumListEntries) + " exclusions.";

        for (auto& word : rule.excludes)
            if (tooLong (word))
                return "An exclusion of a keyword rule is longer than " + juce::String (Limits::maximumTextLength)
                       + " characters.";
    }

    // Stem-wide exclusions use the same maximumListEntries limit as each rule's own exclusions.
    if (exclusions.size() > Limits::maximumListEntries)
        return "A stem holds at most " + juce::String (Limits::maximumListEntries) + " stem-wide exclusions, and these are "
               + juce::String (exclusions.size()) + ".";

    for (auto& word : exclusions)
        if (tooLong (word))
            return "A stem-wide exclusion is longer than " + juce::String (Limits::maximumTextLength) + " characters.";

    // An empty result means storable. commitStemEditor tests it with isNotEmpty.
    return {};
}

} // namespace

//==============================================================================
void PresetPage::wireStemEditor()
{
    // The step of 1.0 keeps the value whole, and commitStemEditor reads it back with an int cast.
    priorityStepper->setRange (lowestPriority, highestPriority, 1.0);
    priorityStepper->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 54, 26);
    priorityStepper->setTooltip ("Used only when two stems are otherwise tied.");
    priorityStepper->setComponentID ("priorityStepper");
    // The stepper commits on every change, with no typing pause. While refreshStemEditor refills
    // the fields, refreshingFields is set, so loading a stem never counts as an edit.
    priorityStepper->onValueChange = [this]
    {
        if (refreshingFields)
            return;
        stemEditPending = true;
        commitStemEditor();
    };

    for (auto* label : { &nameLabel, &codeLabel, &tokenLabel, &priorityLabel })
    {
        setLabelTone (*label, LabelTone::secondary);
        label->setJustificationType (juce::Justification::centredLeft);
    }

    for (auto* caption : { &rulesLabel, &exclusionsLabel })
    {
        caption->setFont (AppLookAndFeel::sectionFont());
        caption->setJustificationType (juce::Justification::centredLeft);
    }

    const std::pair<juce::TextEditor*, const char*> singleLine[] = { { &nameField, "stemNameField" },
                                                                     { &codeField, "stemCodeField" },
                                                                     { &tokenField, "stemTokenField" } };
    for (auto& [field, id] : singleLine)
    {
        field->setMultiLine (false);
        field->setComponentID (id);
        // Longer texts would make the preset unreadable.
        field->setInputRestrictions (PresetSerializer::maximumTextLength);
        // Return commits at once and drops focus. The pending debounce timer is stopped first, so
        // it does not commit a second time.
        field->onReturnKey = [this] { commitStemEditorAndDefocus(); };
    }

    rulesField.setComponentID ("rulesField");
    exclusionsField.setComponentID ("exclusionsField");

    for (auto* field : { &rulesField, &exclusionsField })
    {
        // The two list fields wrap words, and Return inserts a line break instead of committing.
        // Their edits reach the stem through the timer, Escape, focus loss or mouseExit.
        field->setMultiLine (true, true);
        field->setReturnKeyStartsNewLine (true);
        field->setFont (AppLookAndFeel::monoListFont());
        field->setLineSpacing (1.25f);
    }

    setPlaceholder (rulesField, "boom, riser, sound design");
    setPlaceholder (exclusionsField, "choir, vox");
    rulesField.setTooltip (rulesTooltip());
    exclusionsField.setTooltip ("Comma separated. If one of these turns up in a file name, this stem drops out of the "
                                "running for it.");

    // The same handlers go on all five text fields. startTimer restarts a running countdown, so
    // only a pause in typing lets it fire. Escape commits rather than reverting. The page is added
    // as a mouse listener so its mouseExit sees the pointer leave a field.
    for (auto* field : { &nameField, &codeField, &tokenField, &rulesField, &exclusionsField })
    {
        field->onTextChange = [this]
        {
            if (refreshingFields)
                return;
            stemEditPending = true;
            startTimer (debounceMilliseconds);
        };
        field->onEscapeKey = [this] { commitStemEditorAndDefocus(); };
        field->onFocusLost = [this] { commitStemEditor(); };
        field->addMouseListener (this, false);
    }

    colourButton.setComponentID ("colourButton");
    colourButton.onClick = [this] { chooseStemColour(); };

    stemBlock = { &nameField, &codeField, &tokenField, priorityStepper.get(), &rulesField, &exclusionsField };
}

// refreshStemEditor enables or disables each of these controls. Entries taken with get() can be
// null, and that loop skips them.
juce::Array<juce::Component*> PresetPage::stemEditorControls()
{
    return { &nameField, &codeField, &tokenField, priorityStepper.get(), &colourButton, &rulesField, &exclusionsField,
             &duplicateStemButton, &deleteStemButton, moveUpButton.get(), moveDownButton.get() };
}

// Labels are at most 130 px wide, and fields take the rest after a 5 px gap. For a page 600 px
// high, stretch is 361, exclusionShare 90, rules 208 and exclusions 141, so 208 + 12 + 141 fills
// the stretch. At 400 px high the rules get 151 and the exclusions shrink to 0.
void PresetPage::layOutStemEditor (int editorX, int editorWidth)
{
    const auto labelWidth = juce::jmin (editorWidth, 130);
    const auto fieldWidth = juce::jmax (0, editorWidth - labelWidth - 5);
    const std::pair<juce::Label*, juce::TextEditor*> rows[] = { { &nameLabel, &nameField },
                                                                { &codeLabel, &codeField },
                                                                { &tokenLabel, &tokenField } };
    // The rows sit at y 49, 84 and 119, 35 px apart. The priority row at 154 and the colour button
    // at 185 continue below them.
    auto y = 49;

    for (auto& [label, field] : rows)
    {
        label->setBounds (editorX, y, labelWidth, 30);
        field->setBounds (editorX + labelWidth + 5, y, fieldWidth, 30);
        y += 35;
    }

    priorityLabel.setBounds (editorX, 154, labelWidth, 26);
    priorityStepper->setBounds (editorX + labelWidth + 5, 154, juce::jmin (fieldWidth, 111), 26);
    colourButton.setBounds (editorX, 185, juce::jmin (editorWidth, 110), 30);

    const auto top = 227;
    const auto stretch = juce::jmax (0, getHeight() - 12 - top);
    const auto exclusionShare = juce::jmax (54, stretch / 4);
    const auto rulesHeight = juce::jmax (0, juce::jmin (stretch, juce::jmax (214, stretch - exclusionShare) - 63));
    const auto exclusionsHeight = juce::jmax (0, juce::jmin (stretch - rulesHeight - 12, exclusionShare + 51));
    const juce::Rectangle<int> rulesPanel (editorX, top, editorWidth, rulesHeight);
    const juce::Rectangle<int> exclusionsPanel (editorX, top + rulesHeight + 12, editorWidth, exclusionsHeight);
    // The loop below reads subPanels entries 0 and 1, so these two panels must be the first
    // entries there.
    subPanels.add (rulesPanel);
    subPanels.add (exclusionsPanel);

    const std::pair<juce::Label*, juce::TextEditor*> panels[] = { { &rulesLabel, &rulesField },
                                                                  { &exclusionsLabel, &exclusionsField } };
    for (int i = 0; i < 2; ++i)
    {
        // Each panel is inset by 12 px, then a 22 px caption and a 5 px gap are taken. The field
        // fills what remains.
        auto inside = subPanels.getReference (i).reduced (12);
        panels[i].first->setBounds (inside.removeFromTop (22));
        inside.removeFromTop (5);
        panels[i].second->setBounds (inside);
    }
}

//==============================================================================
void PresetPage::refreshStemEditor()
{
    // The flag stays set for the whole refill, so any change callback the refill raises is not
    // taken as typing.
    refreshingFields = true;
    const auto* stem = getSelectedStem();

    for (auto* control : stemEditorControls())
        if (control != nullptr)
            control->setEnabled (stem != nullptr);

    if (stem != nullptr)
    {
        // The editor remembers which stem it shows. commitStemEditor writes back to this id rather
        // than to the current selection, so a commit made after the selection moved still lands on
        // the stem whose text was edited.
        editingStemId = stem->id;
        nameField.setText (stem->displayName, false);
        codeField.setText (stem->shortCode, false);
        tokenField.setText (stem->fileNameToken, false);
        priorityStepper->setValue (stem->priority, juce::dontSendNotification);
        colourButton.setColour (juce::TextButton::buttonColourId, juce::Colour (stem->colour));
        colourButton.setColour (juce::TextButton::textColourOffId, contrastingTextFor (juce::Colour (stem->colour)));
        // The rules go through ruleText::toText, and the exclusions are joined with ", ".
        // commitStemEditor rebuilds these same two strings to tell typed text from text the editor
        // put there.
        rulesField.setText (ruleText::toText (stem->rules), false);
        exclusionsField.setText (stem->excludeKeywords.joinIntoString (", "), false);
    }
    else
    {
        editingStemId.clear();
        for (auto* field : { &nameField, &codeField, &tokenField, &rulesField, &exclusionsField })
            field->clear();
    }

    // Forgetting the last refusal lets the same problem raise its error box again once another
    // stem is shown.
    refusedStemEdit.clear();
    repaint (stemNameBox);
    refreshingFields = false;
}

void PresetPage::commitStemEditor()
{
    if (refreshingFields)
        return;

    // The pending flag is cleared before the early returns. The timer and mouseExit therefore do
    // not retry an unchanged or refused edit until the user types again.
    stemEditPending = false;
    // Changes are made on a copy of the preset. The stem pointer points into that copy, and
    // nothing reaches the session until updatePresetInPlace.
    auto edited = session.getPreset();
    auto* stem = edited.schema.findById (editingStemId);

    // If the edited stem no longer exists, or no stem is shown, the edit is dropped.
    if (stem == nullptr)
        return;

    // Browsing must not edit: the rules and exclusions count as typed only when
    // their text differs from what the editor put there. Reading them back
    // would drop rule notes and could change the kind of a rule.
    const auto rulesText = rulesField.getText();
    const auto rulesTyped = rulesText != ruleText::toText (stem->rules);
    const auto rules = rulesTyped ? ruleText::fromText (rulesText) : stem->rules;

    const auto exclusionsText = exclusionsField.getText();
    const auto exclusionsTyped = exclusionsText != stem->excludeKeywords.joinIntoString (", ");
    const auto exclusions = exclusionsTyped ? splitExclusions (exclusionsText) : stem->excludeKeywords;

    // The slider holds -100 ... 100; a stored priority beyond that (a preset
    // may hold up to 1000) is kept unless the stepper was moved.
    const auto shownPriority = juce::jlimit (lowestPriority, highestPriority, stem->priority);
    const auto sliderPriority = (int) priorityStepper->getValue();
    // Suppose a stored priority is 500. The stepper shows 100, so a reading of 100 keeps 500,
    // while stepping to 99 stores 99.
    const auto priority = sliderPriority == shownPriority ? stem->priority : sliderPriority;

    // Names and tokens are trimmed before comparison. A field reading " Drums " therefore matches
    // a stored "Drums" and is no change.
    const auto name = nameField.getText().trim();
    const auto code = codeField.getText().trim();
    const auto token = tokenField.getText().trim();

    // When nothing differs, the session is left alone, so moving between stems creates no unsaved
    // change.
    if (name == stem->displayName && code == stem->shortCode && token == stem->fileNameToken
        && priority == stem->priority && rules == stem->rules && exclusions == stem->excludeKeywords)
        return;

    if (const auto problem = whyUnstorable (rules, exclusions); problem.isNotEmpty())
    {
        // One box per refused text, not one per pause in typing.
        if (problem != refusedStemEdit)
            showError ("The stem was not changed", problem);
        // The refused text is remembered until a commit succeeds or the editor is refilled. The
        // stem keeps its earlier values.
        refusedStemEdit = problem;
        return;
    }

    refusedStemEdit.clear();
    // All six values are written together, only after the whole set passed whyUnstorable.
    stem->displayName = name;
    stem->shortCode = code;
    stem->fileNameToken = token;
    stem->priority = priority;
    stem->rules = rules;
    stem->excludeKeywords = exclusions;
    // The list is repainted because its rows show the name and short code. The unsaved label
    // follows the preset's new state.
    session.updatePresetInPlace (edited);
    stemList->repaint();
    repaint (stemNameBox);
    updateUnsavedLabel();
}

void PresetPage::commitStemEditorAndDefocus()
{
    // Stopping the timer first keeps a pending debounce from committing again later. When focus
    // drops afterwards, onFocusLost commits once more, but that call finds nothing changed and
    // returns.
    stopTimer();
    commitStemEditor();
    juce::Component::unfocusAllComponents();
}

void PresetPage::timerCallback()
{
    // The timer is used as a one-shot. It commits only if a change is still pending.
    stopTimer();
    if (stemEditPending)
        commitStemEditor();
}

void PresetPage::mouseExit (const juce::MouseEvent&)
{
    // This is reached through the mouse listeners added to the text fields. Moving the pointer off
    // a field commits a pending edit without waiting for the timer.
    if (stemEditPending)
        commitStemEditor();
}

//==============================================================================
void PresetPage::chooseStemColour()
{
    const auto* stem = getSelectedStem();

    if (stem == nullptr)
        return;

    // Besides the flags, 4 and 7 are the selector's edge gap and the gap around its colour space.
    auto selector = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showColourAtTop
                                                                | juce::ColourSelector::showColourspace,
                                                            4, 7);
    selector->setName ("Stem colour");
    selector->setCurrentColour (juce::Colour (stem->colour), juce::dontSendNotification);
    selector->setSize (300, 320);
    // The page hears each colour change while the box is open and stores it at once.
    selector->addChangeListener (this);

    // The selector is held weakly, and it reads as null once the call-out box has deleted it.
    // colourStemId pins the colour to this stem even if the selection moves while the box is open.
    colourSelector = selector.get();
    colourStemId = stem->id;
    // The call-out box takes ownership of the selector and opens without blocking.
    juce::CallOutBox::launchAsynchronously (std::move (selector), colourButton.getScreenBounds(), nullptr);
}

void PresetPage::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*> (colourSelector.getComponent());

    // Broadcasts from anything other than the open selector, or after it has closed, are ignored.
    if (selector == nullptr || source != selector || colourStemId.isEmpty())
        return;

    auto edited = session.getPreset();
    auto* stem = edited.schema.findById (colourStemId);

    if (stem == nullptr)
        return;

    const auto colour = selector->getCurrentColour();
    // The colour is stored as a packed ARGB integer.
    stem->colour = colour.getARGB();

    // During the update, any commit or text-change handler it reaches returns early, so the colour
    // change is not mixed with typing.
    refreshingFields = true;
    session.updatePresetInPlace (edited);
    refreshingFields = false;

    // Only the button is recoloured and the text fields are not refilled, so unsaved typing in
    // them stays.
    colourButton.setColour (juce::TextButton::buttonColourId, colour);
    colourButton.setColour (juce::TextButton::textColourOffId, contrastingTextFor (colour));
    stemList->repaint();
    updateUnsavedLabel();
}

} // namespace brenlow::ui
