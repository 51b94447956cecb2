#pragma once

#include "DialogRecorder.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "core/render/RenderReport.h"
#include "ui/pages/report/ReportPage.h"
#include "ui/pages/report/DeliveryTable.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brenlow::ui::test
{

// Renders two cues ("1M01 Opening Titles" with Strings, Brass and Percussion,
// "1M02 Chase" with Strings and Percussion) from real WAV sources with the
// core's planner and render job into `outputFolder`, as an export does:
// stems, the full mix and an alternative mix "Underscore" without
// percussion, WAV 24 bit at 48 kHz.
BatchReport renderTwoCues (const juce::File& sourcesFolder, const juce::File& outputFolder, double seconds = 3.0);

// The started main component showing the Report page, with whatever the
// page would hand to the desktop (a folder, a page for the browser)
// recorded.
class ReportPageFixture : public MainComponentFixture
{
protected:
    // With nullAudio the audition engine plays to nowhere.
    explicit ReportPageFixture (bool nullAudio = false);
    ~ReportPageFixture() override;

    ReportPage& page() { return *main->getReportPage(); }
    ReportPage::DeliveryTable& table() { return page().getDeliveryTable(); }
    juce::TableListBox& tableList() { return table().getTable(); }

    // Renders the two cues below the HOME and stores the report with the
    // export folder, as the Export page does after an export.
    void exportTwoCues();

    juce::Button& button (const juce::String& text);
    juce::Label& label (const juce::String& componentId);
    juce::ListBox& cueList();

    // Clicks a button as a user does and lets its action run.
    void click (const juce::String& buttonText);

    // Clicks (or double-clicks) a cell of the delivery table.
    void clickCell (int row, int columnId, bool twice = false);

    // Clicks a row of the cue list.
    void clickCue (int row);

    // Waits for the name editor on the row to stay open.
    void settleEditor (int row);

    // Types into the open name editor (replacing its text) and presses a key.
    void typeInEditor (const juce::String& text, const juce::KeyPress& key);

    // The file names shown in the table, in display order.
    juce::StringArray rowNames();

    juce::Array<juce::File> opened;   // what went to the desktop
    bool openerAnswers = true;
    juce::File outputFolder;
};

} // namespace brenlow::ui::test
