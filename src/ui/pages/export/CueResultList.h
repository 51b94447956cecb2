#pragma once

// The cue table of the export step's "Report" section.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brenlow::ui
{

// One row per cue after an analysis or an export: whether the cue goes into
// the next export, its name, how much of its leading silence is cut, and what
// the run measured. Edits are handed to the owner through the callbacks; the
// table keeps showing its own edited values until the next run.
class CueResultList : public juce::Component,
                      public juce::SettableTooltipClient,
                      public juce::KeyListener
{
public:
    struct Entry
    {
        juce::String cueId;
        juce::String name;
        bool problem = false;
        bool analysed = false;
        double seconds = 0.0;
        double peakDb = -400.0;
        double gainDb = 0.0;
        int assignedStems = 0;
        int emptyStems = 0;
        bool included = true;
        double leadingSilence = 0.0;
        double trimSeconds = 0.0;
    };

    enum class Field
    {
        name = 0,
        cut = 1
    };

    CueResultList();
    ~CueResultList() override;

    void setEntries (std::vector<Entry> newEntries);
    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    // The height that shows every row.
    static int heightFor (int rows) { return 62 + 34 * rows; }

    void beginEdit (int row, Field field);
    void moveEditorTo (int row, Field field);
    bool finishEdit (bool commit);
    bool commitRow (int row, const juce::String& text);
    void setTrim (int row, double seconds);
    void showTrimMenu (int row);

    juce::TextEditor& getEditor() noexcept { return editor; }
    int getEditingRow() const noexcept { return editingRow; }
    Field getEditingField() const noexcept { return editingField; }
    const juce::String& getMessage() const noexcept { return message; }
    int getHoveredNameRow() const noexcept { return hoveredNameRow; }
    int getHoveredCutRow() const noexcept { return hoveredCutRow; }

    // Column geometry of a row, for drawing, clicks and tests.
    struct Columns
    {
        int tickWidth, nameX, nameWidth, c1, cutX, cutWidth, c2;
    };
    Columns columns() const;
    static int rowTop (int row) { return 56 + 34 * row; }

    // Cue id, new name; true when accepted.
    std::function<bool (juce::String, juce::String)> onRename;
    std::function<void (juce::String, bool)> onIncludedChanged;
    std::function<void (juce::String, double)> onTrimChanged;

    juce::String getTooltip() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;
    using juce::Component::keyPressed;

private:
    enum class Zone
    {
        none,
        tick,
        name,
        cut,
        other
    };

    int rowAt (juce::Point<int> pos) const;
    Zone zoneAt (juce::Point<int> pos, int row) const;
    void placeEditor();

    std::vector<Entry> entries;
    int hoveredNameRow = -1;
    int hoveredCutRow = -1;
    juce::TextEditor editor;
    int editingRow = -1;
    Field editingField = Field::name;
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CueResultList)
};

} // namespace brenlow::ui
