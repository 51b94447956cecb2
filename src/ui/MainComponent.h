#pragma once

#include "ui/AppState.h"
#include "ui/Page.h"
#include "ui/pages/export/ExportPage.h"
#include "ui/pages/import/ImportPage.h"
#include "ui/pages/preset/PresetPage.h"
#include "ui/pages/report/ReportPage.h"
#include "ui/pages/review/ReviewPage.h"
#include "ui/widgets/FooterSummary.h"
#include "ui/widgets/HeaderMarks.h"
#include "ui/widgets/StepBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace brenlow::ui
{

// The content of the main window: the application state, the five wizard
// pages, the header (banner, version, preset, "Menu"), the step bar and the
// footer. It carries the keys that work on every page, the main menu,
// opening and saving projects and the close request. Message thread only.
class MainComponent : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    MainComponent();
    ~MainComponent() override;

    // Shows one of the five pages; an index outside them does nothing.
    void showPage (Page page);

    // Refreshes the preset label, the footer groups and the reachable steps.
    void updateFooter();

    // Saves the settings and runs the continuation. While a render runs, or
    // when quitting would lose work saved nowhere (the preset, or the session
    // of an open project), it asks first, in one question that names all of
    // it. The safe answer keeps the window open and the render running.
    void requestClose (std::function<void()> continuation);

    // The same for a quit request of the system, which asks only when work
    // would be lost (a running render is then named in the same question;
    // alone, it is cancelled without one).
    void requestQuit (std::function<void()> continuation);

    void showMenu();
    void openProject();
    void loadProjectFile (const juce::File& file);
    void saveProject (bool saveAs);

    // Opens the manual found near the executable, else the online one; a
    // box says where it is when no browser could be started for it.
    void openManual();

    // The first "manual/index.html", "Resources/manual/index.html" or
    // "docs/manual/index.html" in the folder or one of its parents; a
    // non-existent file when there is none.
    static juce::File findManual (const juce::File& startFolder);

    void applyStoredTheme();
    void showSettingsDialog();

    // The main menu as it would open now (its item ids are those acted on
    // by the menu's callback).
    juce::PopupMenu buildMenu();

    AppState& getAppState() noexcept { return appState; }
    Page getCurrentPageIndex() const noexcept { return currentPageIndex; }
    juce::Component* getCurrentPage() const noexcept { return currentPage; }
    StepBar& getStepBar() noexcept { return stepBar; }
    FooterSummary& getFooterSummary() noexcept { return footerSummary; }
    juce::Label& getPresetLabel() noexcept { return presetLabel; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::TextButton& getMenuButton() noexcept { return menuButton; }
    TitleBanner& getTitleBanner() noexcept { return titleBanner; }
    CompanyMark& getCompanyMark() noexcept { return companyMark; }
    ImportPage* getImportPage() const noexcept { return importPage.get(); }
    PresetPage* getPresetPage() const noexcept { return presetPage.get(); }
    ReviewPage* getReviewPage() const noexcept { return reviewPage.get(); }
    ExportPage* getExportPage() const noexcept { return exportPage.get(); }
    ReportPage* getReportPage() const noexcept { return reportPage.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    juce::Component* pageAt (Page page) const;
    std::array<juce::Component*, pageCount> allPages() const;
    void menuItemChosen (int itemId, const juce::Array<juce::File>& recentProjects);
    void saveProjectTo (const juce::File& file);

    void confirmQuit (bool askWhileRendering, std::function<void()> continuation);

    // The question before quitting ends a render or loses work: its title,
    // its text and its two buttons (the one that quits first).
    struct QuitQuestion
    {
        juce::String title, text, action, keep;
    };

    QuitQuestion quitQuestion (bool rendering, const AppState::UnsavedWork& unsaved) const;

    AppState appState;
    juce::TooltipWindow tooltipWindow { this, 600 };
    StepBar stepBar;
    std::unique_ptr<ImportPage> importPage;
    std::unique_ptr<PresetPage> presetPage;
    std::unique_ptr<ReviewPage> reviewPage;
    std::unique_ptr<ExportPage> exportPage;
    std::unique_ptr<ReportPage> reportPage;
    juce::Component* currentPage = nullptr;
    Page currentPageIndex = Page::importFiles;
    TitleBanner titleBanner;
    juce::Label versionLabel;
    CompanyMark companyMark;
    FooterSummary footerSummary;
    juce::Label presetLabel;
    juce::TextButton menuButton { "Menu" };

    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace brenlow::ui
