// The "File naming" block with its two template editors, and the "File
// naming rules" block with its separator, numbering, collisions and preview.
#include "ui/pages/export/SettingsBlocks.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// The preview keeps room for this many lines however few it shows.
constexpr int previewMinimumLines = 4;
} // namespace

NamingBlock::NamingBlock()
    : SettingsBlock ("File naming", {})
{
    stemEditor.setTitle ("Stem file name");
    mixEditor.setTitle ("Full & alternative mix file name");
    mixEditor.setPaletteVisible (false);

    // userChanged marks the editor, and pushTo copies only marked templates. A template the user
    // did not touch keeps whatever value the settings already hold.
    stemEditor.onChange = [this] { userChanged (stemEditor); };
    mixEditor.onChange = [this] { userChanged (mixEditor); };

    // The height callback takes the current width, so each editor's row grows or shrinks with how
    // its template wraps.
    addRow ({ nullptr, &stemEditor, [this] (int width) { return stemEditor.getPreferredHeight (width); }, 0, false });
    // The divider between the two editors is painted in this gap.
    addRow ({ nullptr, nullptr, [] (int) { return 19; }, 0, false });
    addRow ({ nullptr, &mixEditor, [this] (int width) { return mixEditor.getPreferredHeight (width); }, 0, false });
}

void NamingBlock::pullFrom (const ExportSettings& settings)
{
    // The user-change marks are cleared before the preset's values go in, so values that were only
    // loaded are not pushed back later as edits.
    forgetChanges();
    // The template first: it may carry a separator of its own, and the
    // editors show the preset's.
    stemEditor.setTemplateString (settings.naming.stemTemplate);
    mixEditor.setTemplateString (settings.naming.mixTemplate);
    stemEditor.setSeparator (settings.naming.separator);
    mixEditor.setSeparator (settings.naming.separator);
    // Setting templates and separators can change the editors' preferred heights, so the rows are
    // laid out again.
    resized();
}

void NamingBlock::paint (juce::Graphics& g)
{
    g.setColour (detail::activePalette.subtleOutline);
    // The divider sits 12 px below the stem editor, inside the 19 px gap row, so it follows the
    // editor's wrapped height.
    g.fillRect (0, stemEditor.getBottom() + 12, getWidth(), 1);
}

void NamingBlock::pushTo (ExportSettings& settings) const
{
    // pushTo writes only fields whose control wasChangedByUser, which is why it can be const with
    // respect to the block.
    if (wasChangedByUser (stemEditor))
        settings.naming.stemTemplate = stemEditor.getTemplateString();
    if (wasChangedByUser (mixEditor))
        settings.naming.mixTemplate = mixEditor.getTemplateString();
}

// ---------------------------------------------------------------------------

NamingRulesBlock::NamingRulesBlock()
    : SettingsBlock ("File naming rules", {})
{
    setUpCaption (fullMixNameLabel, "Full mix name", true);
    setUpCaption (indexPaddingLabel, "Index padding", true);
    setUpCaption (numberingLabel, "Numbering", true);
    setUpCaption (collisionLabel, "If the name exists", true);
    setUpCaption (previewCaption, "Preview", false);
    previewCaption.setFont (AppLookAndFeel::sectionFont());

    fullMixNameField.setMultiLine (false);
    fullMixNameField.setIndents (4, 7);
    fullMixNameField.setTooltip ("Goes into the mix file name wherever the template has Stem name. Typed exactly: "
                                 "\"FullMix\" stays \"FullMix\".");
    // Each item id equals its digit count (1 to 4), so pushTo can read the padding straight from
    // getSelectedId.
    for (int digits = 1; digits <= 4; ++digits)
        indexPaddingBox.addItem (juce::String (digits) + " digit" + (digits > 1 ? "s" : ""), digits);
    // Id 1 means schemaIndex and id 2 consecutiveExported, in both pullFrom and pushTo. Changing
    // the ids means changing both.
    numberingBox.addItem ("Keep the schema number (gaps where stems are skipped)", 1);
    numberingBox.addItem ("Renumber the exported stems 1..N (no gaps)", 2);
    numberingBox.setTooltip ("Some publishers want 04 to mean the same stem in every cue. Others want 1 to N with no "
                             "gaps in each delivery.");
    mixesFirstToggle.setTooltip ("On: the full mix is 01, the alternative mixes take the numbers after it, and the "
                                 "stems carry on from there - one run through the whole delivery.\n\nOff: the mixes "
                                 "and the stems are numbered separately, so there is an 01 mix and an 01 stem. They "
                                 "are in different folders, so nothing is overwritten either way.");
    // Each id is the CollisionPolicy value plus one: pullFrom adds 1 and pushTo subtracts it.
    collisionBox.addItem ("Overwrite", 1);
    collisionBox.addItem ("Increment the version", 2);
    collisionBox.addItem ("Stop and ask", 3);

    preview.font = AppLookAndFeel::monoListFont();
    preview.colour = detail::activePalette.textSecondary;
    preview.lineSpacing = 1.5f;
    // The names of one delivery differ at their end, in the number and the
    // stem name; a long cue name must not push those out of view.
    preview.setShortensInTheMiddle (true);

    separatorChooser.onChange = [this] (const juce::String&) { userChanged (separatorChooser); };
    // The name is pushed when the field is left or Return is pressed, not
    // on every keystroke.
    fullMixNameField.onFocusLost = [this] { commitFullMixName(); };
    fullMixNameField.onReturnKey = [this]
    {
        commitFullMixName();
        fullMixNameField.giveAwayKeyboardFocus();
    };
    for (auto* box : { &indexPaddingBox, &numberingBox, &collisionBox })
        watch (*box);
    watch (mixesFirstToggle);

    addRow ({ nullptr, &separatorChooser, [] (int) { return 30; }, 0, false });
    addRow (&fullMixNameLabel, &fullMixNameField, 30, 420);
    addRow (&indexPaddingLabel, &indexPaddingBox, 30, comboSized);
    addRow (&numberingLabel, &numberingBox, 30, comboSized);
    addToggleRow (mixesFirstToggle, true);
    addRow (&collisionLabel, &collisionBox, 30, comboSized);
    addRow (&previewCaption, nullptr, 20);
    // The preview reserves room for at least four lines plus half a line of padding. For example,
    // a 14 px font at 1.5 spacing gives ceil(21) / 2 = 10 px extra.
    addRow ({ nullptr, &preview,
              [this] (int) { return preview.getPreferredHeight (previewMinimumLines) + (int) std::ceil (preview.font.getHeight() * preview.lineSpacing) / 2; },
              0, false });
}

void NamingRulesBlock::commitFullMixName()
{
    const auto text = fullMixNameField.getText();
    // Return commits and then gives away focus, which commits again through onFocusLost. This
    // comparison makes the second call do nothing, and leaving an unedited field marks nothing.
    if (text == committedName)
        return;
    committedName = text;
    userChanged (fullMixNameField);
}

void NamingRulesBlock::pullFrom (const ExportSettings& settings)
{
    forgetChanges();
    // The loaded name becomes the baseline, so a commit only fires once the text really differs
    // from the preset's.
    committedName = settings.fullMixName;
    const auto& naming = settings.naming;
    separatorChooser.setSeparator (naming.separator);
    fullMixNameField.setText (settings.fullMixName, juce::dontSendNotification);
    indexPaddingBox.setSelectedId (naming.indexPadding, juce::dontSendNotification);
    numberingBox.setSelectedId (naming.numbering == StemNumbering::consecutiveExported ? 2 : 1, juce::dontSendNotification);
    mixesFirstToggle.setToggleState (naming.numberMixesFirst, juce::dontSendNotification);
    collisionBox.setSelectedId ((int) naming.collisionPolicy + 1, juce::dontSendNotification);
}

void NamingRulesBlock::pushTo (ExportSettings& settings) const
{
    auto& naming = settings.naming;
    if (wasChangedByUser (separatorChooser))
        naming.separator = separatorChooser.getSeparator();
    if (wasChangedByUser (fullMixNameField))
    {
        // Surrounding spaces are trimmed, and a blank field is ignored, so the settings keep their
        // previous full mix name.
        const auto name = fullMixNameField.getText().trim();
        if (name.isNotEmpty())
            settings.fullMixName = name;
    }
    if (wasChangedByUser (indexPaddingBox))
        naming.indexPadding = juce::jmax (1, indexPaddingBox.getSelectedId());
    if (wasChangedByUser (numberingBox))
        naming.numbering = numberingBox.getSelectedId() == 2 ? StemNumbering::consecutiveExported : StemNumbering::schemaIndex;
    if (wasChangedByUser (mixesFirstToggle))
        naming.numberMixesFirst = mixesFirstToggle.getToggleState();
    if (wasChangedByUser (collisionBox))
    {
        const auto id = collisionBox.getSelectedId();
        // Id 0 gives overwrite, and ids above 3 are clamped to 3. For example, id 2 casts 1 to the
        // second policy.
        naming.collisionPolicy = id <= 0 ? CollisionPolicy::overwrite : static_cast<CollisionPolicy> (juce::jmin (id, 3) - 1);
    }
}

void NamingRulesBlock::resized()
{
    // The separator chooser draws its own caption, so it is given the label column width before
    // the base layout runs. That keeps it aligned with the labelled rows.
    separatorChooser.setCaptionWidth (labelColumnWidth());
    SettingsBlock::resized();
}

bool NamingRulesBlock::showPreview (const juce::String& text)
{
    if (text == preview.text)
        return false;
    // The height is measured before and after the text swap. The result is true only when the
    // preferred height changed, telling the caller the block needs a new layout. Identical text
    // returns false without repainting.
    const auto height = preview.getPreferredHeight (previewMinimumLines);
    preview.text = text;
    preview.repaint();
    return preview.getPreferredHeight (previewMinimumLines) != height;
}

} // namespace brenlow::ui
