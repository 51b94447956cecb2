#pragma once

#include "core/fs/FileNameBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace brenlow::ui
{

// Edits a file-name template as a row of pieces ("chips"): tokens and words
// are clicked or dragged down from a palette row, reordered by dragging,
// retyped and removed. The separator is not a piece; it is put between the
// pieces when they are joined. Drags need a juce::DragAndDropContainer among
// the editor's parents.
class NameTemplateEditor : public juce::Component
{
public:
    class Chip;

    // The upper row: every naming token, the user's words, and "Text...".
    class Palette : public juce::Component
    {
    public:
        explicit Palette (NameTemplateEditor& owner);

        void rebuild();
        void resized() override;
        // A click beside the chips ends typing in a piece.
        void mouseDown (const juce::MouseEvent&) override;

        // Rows the chips take at that width.
        int rowCountAt (int width) const;

        const std::vector<std::unique_ptr<Chip>>& getChips() const noexcept { return chips; }

    private:
        NameTemplateEditor& editor;
        std::vector<std::unique_ptr<Chip>> chips;
    };

    // The lower row holding the template's pieces; a drop target for chips.
    class Sequence : public juce::Component,
                     public juce::DragAndDropTarget
    {
    public:
        explicit Sequence (NameTemplateEditor& owner);

        void rebuild();
        void resized() override;
        void paint (juce::Graphics&) override;
        // A click beside the pieces ends typing in a piece.
        void mouseDown (const juce::MouseEvent&) override;

        // Rows the pieces take at that width (at least one).
        int rowCountAt (int width) const;

        // Where a drop at that point would insert.
        int insertionIndexAt (juce::Point<int> point) const;

        bool isInterestedInDragSource (const SourceDetails&) override;
        void itemDragEnter (const SourceDetails&) override;
        void itemDragMove (const SourceDetails&) override;
        void itemDragExit (const SourceDetails&) override;
        void itemDropped (const SourceDetails&) override;

        const std::vector<std::unique_ptr<Chip>>& getChips() const noexcept { return chips; }
        bool isDragOver() const noexcept { return dragOver; }
        int getInsertionIndex() const noexcept { return insertionIndex; }

    private:
        NameTemplateEditor& editor;
        std::vector<std::unique_ptr<Chip>> chips;
        bool dragOver = false;
        int insertionIndex = -1;
    };

    // One piece, in the template or in the palette.
    class Chip : public juce::Component,
                 public juce::SettableTooltipClient
    {
    public:
        enum class Role : int { namePiece = 0, paletteToken = 1, paletteWord = 2, newText = 3 };

        Chip (NameTemplateEditor& owner, const juce::String& text, bool isToken, Role role, int index);

        juce::String getDisplayText() const;
        int getPreferredWidth() const;
        bool hasCross() const noexcept { return role == Role::namePiece || role == Role::paletteWord; }

        // The text a drag of this chip carries.
        juce::String dragDescription() const;

        void paint (juce::Graphics&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        const juce::String text;
        const bool isToken;
        const Role role;
        const int index;

    private:
        NameTemplateEditor& editor;
        bool mouseOver = false;
        bool mouseOverCross = false;
        bool dragStarted = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Chip)
    };

    NameTemplateEditor();
    ~NameTemplateEditor() override;

    void setTitle (const juce::String& text);

    // Replaces the pieces (taking over the separator the template uses);
    // no callback.
    void setTemplateString (const juce::String& nameTemplate);
    juce::String getTemplateString() const;

    // No callback.
    void setSeparator (const juce::String& separator);
    const juce::String& getSeparator() const noexcept { return separator; }

    void setVocabulary (const juce::StringArray& words);
    const juce::StringArray& getVocabulary() const noexcept { return vocabulary; }

    void setPaletteVisible (bool shouldShow);
    bool isPaletteShown() const noexcept { return paletteVisible; }

    // The height the editor needs at that width.
    int getPreferredHeight (int width) const;

    const std::vector<TemplatePart>& getParts() const noexcept { return parts; }
    int getEditingIndex() const noexcept { return editingIndex; }

    std::function<void()> onChange;
    std::function<void (const juce::String&)> onWordAdded;
    std::function<void (const juce::String&)> onWordForgotten;

    // The operations behind the chips' clicks and drops.
    void insertItem (const TemplatePart& part, int index);
    void insertNewText (int index);
    void beginEditingText (int index);
    void finishEditingText (bool commit);
    void moveItem (int from, int to);
    void removeItem (int index);
    void confirmRemoveFromVocabulary (const juce::String& word);

    void resized() override;
    void paint (juce::Graphics&) override {}

    juce::Label title;
    juce::TextEditor textField;
    Palette palette { *this };
    Sequence sequence { *this };

    // Layout constants the page's layout and the tests share.
    static constexpr int chipHeight = 28;
    static constexpr int chipGap = 5;
    static constexpr int rowPitch = 33;

private:
    void rebuildChips();
    void notifyChanged();
    int pieceWidth (int index, int right) const;

    juce::StringArray vocabulary;
    int editingIndex = -1;
    std::vector<TemplatePart> parts;
    juce::String separator { "_" };
    bool paletteVisible = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NameTemplateEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameTemplateEditor)
};

} // namespace brenlow::ui
