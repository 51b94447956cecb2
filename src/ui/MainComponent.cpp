/*
 * Builds the main window's content: a header with banner, version, preset label and menu button, a
 * step bar, five pages sharing one application state, and a footer summary. showPage leaves one
 * page visible and keeps the step bar and footer in step, and the footer is rebuilt on every state
 * change and four times a second. The menu, the keyboard shortcuts and the file choosers lead to
 * project loading and saving, undo and redo, and the manual. Closing and quitting pass through
 * confirmQuit, which asks one question when work would be lost or a render runs, and saves
 * settings before going on.
 */
#include "ui/MainComponent.h"

#include "core/fs/SafePath.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/DesktopActions.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"
#include "ui/ThemeSettings.h"

namespace brenlow::ui
{
namespace
{
const juce::String applicationVersion = "0.97.2";
// Projects are saved with this extension, and the choosers list only files matching the same
// pattern.
const juce::String projectExtension = ".crvp";
const juce::String projectPattern = "*.crvp";

// Pixel sizes that resized uses to slice the header, step bar and footer.
constexpr int headerHeight = 44;
constexpr int stepBarHeight = 60;
constexpr int footerHeight = 44;
constexpr int sideInset = 12;
constexpr int menuButtonWidth = 86;
constexpr int menuButtonHeight = 30;

// Ids of the main menu's items; recent projects take firstRecentProject + i.
enum MenuItem : int
{
    settingsItem = 1,
    manualItem = 2,
    openProjectItem = 4,
    saveProjectItem = 5,
    saveProjectAsItem = 6,
    clearRecentItem = 7,
    resetLayoutItem = 8,
    undoItem = 9,
    redoItem = 10,
    // Recent projects take ids from 100 upward, so three recent files get 100, 101 and 102;
    // menuItemChosen subtracts this to get the index back.
    firstRecentProject = 100
};

// One digit after the point: a 44100 Hz rate divided by 1000 reads 44.1.
juce::String oneDecimal (double value)
{
    return juce::String (value, 1);
}

// "parent / name" of a recent project, or the bare name without a parent.
juce::String recentProjectText (const juce::File& file)
{
    // A project inside a folder named Score with the file name cue reads "Score / cue"; when the
    // parent's name is empty only "cue" is shown.
    const auto parentName = file.getParentDirectory().getFileName();
    const auto name = file.getFileNameWithoutExtension();
    return parentName.isEmpty() ? name : parentName + " / " + name;
}

juce::File documentsFolder()
{
    // The folder a chooser starts in when no project file is set yet.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
} // namespace

MainComponent::MainComponent()
{
    // Taking keyboard focus lets keyPressed receive the page and undo shortcuts; listening to all
    // nested children lets mouseDown see presses on every child.
    setWantsKeyboardFocus (true);
    addMouseListener (this, true);

    // Clicks on the banner pass through to whatever lies beneath it.
    titleBanner.setInterceptsMouseClicks (false, false);

    // Clicking the destination in the footer opens the current output folder; a folder that is not
    // an existing directory is ignored there.
    footerSummary.onDestinationClick = [this] { openFolderContents (appState.outputFolder, this); };

    addAndMakeVisible (titleBanner);
    addAndMakeVisible (presetLabel);
    addAndMakeVisible (stepBar);
    addAndMakeVisible (footerSummary);
    addAndMakeVisible (companyMark);
    addAndMakeVisible (menuButton);
    menuButton.onClick = [this] { showMenu(); };
    menuButton.setTooltip ("Settings, the manual, projects, undo and redo");

    presetLabel.setJustificationType (juce::Justification::centredRight);
    setLabelTone (presetLabel, LabelTone::secondary);

    addAndMakeVisible (versionLabel);
    versionLabel.setText (applicationVersion, juce::dontSendNotification);
    versionLabel.setFont (AppLookAndFeel::captionFont());
    versionLabel.setJustificationType (juce::Justification::bottomLeft);
    versionLabel.setBorderSize ({});
    versionLabel.setInterceptsMouseClicks (false, false);
    setLabelTone (versionLabel, LabelTone::disabled);

    // Every page gets the same appState, so an edit made on one page is seen by the others and by
    // the footer.
    importPage = std::make_unique<ImportPage> (appState);
    presetPage = std::make_unique<PresetPage> (appState);
    reviewPage = std::make_unique<ReviewPage> (appState);
    exportPage = std::make_unique<ExportPage> (appState);
    reportPage = std::make_unique<ReportPage> (appState);

    // Pages are added hidden; showPage decides which one is visible.
    for (auto* page : allPages())
        addChildComponent (page);

    // A finished export moves on to the report step.
    exportPage->onExportFinished = [this] { showPage (Page::report); };
    stepBar.onPageSelected = [this] (Page page) { showPage (page); };

    // The state listener and the stored theme are set up before the first showPage, and the stored
    // theme is applied before reapplyTheme runs over this component.
    appState.addChangeListener (this);
    applyStoredTheme();
    reapplyTheme (*this);

    showPage (Page::importFiles);
    // Besides each change broadcast by appState, the timer rebuilds the footer four times a
    // second.
    startTimerHz (4);
    // Sizing comes last, once every child exists, so the layout covers them all.
    setSize (1360, 860);
}

MainComponent::~MainComponent()
{
    // Listener and timer are removed in the destructor body, before the members are destroyed, so
    // no callback reaches a half-destroyed component.
    removeMouseListener (this);
    stopTimer();
    appState.removeChangeListener (this);
}

// Listed in step order; pageAt indexes this array by the integer value of a Page.
std::array<juce::Component*, pageCount> MainComponent::allPages() const
{
    return { importPage.get(), presetPage.get(), reviewPage.get(), exportPage.get(), reportPage.get() };
}

juce::Component* MainComponent::pageAt (Page page) const
{
    const auto index = static_cast<int> (page);
    // Values outside 0 to 4 give null, as a Page cast from 7 would.
    return index >= 0 && index < pageCount ? allPages()[(size_t) index] : nullptr;
}

void MainComponent::showPage (Page page)
{
    auto* next = pageAt (page);
    // An unknown page leaves the current one shown.
    if (next == nullptr)
        return;

    // Showing the page already current does not hide it, so it is only brought forward and laid
    // out again.
    if (currentPage != nullptr && currentPage != next)
        currentPage->setVisible (false);

    currentPage = next;
    currentPageIndex = page;
    next->setVisible (true);
    next->toFront (false);

    stepBar.setCurrentPage (page);
    // resized gives the newly visible page the current bounds, and the footer is refreshed because
    // its track text depends on which page is shown.
    resized();
    updateFooter();
}

void MainComponent::updateFooter()
{
    const auto& session = appState.session;
    const auto& preset = session.getPreset();

    // A trailing asterisk marks unsaved preset changes.
    auto presetText = preset.name + "   [" + toString (preset.kind) + "]";
    if (appState.hasUnsavedPresetChanges())
        presetText << "  *";
    presetLabel.setText (presetText, juce::dontSendNotification);

    const auto trackCount = (int) session.getTracks().size();
    const auto cueCount = (int) session.getGroups().size();
    const auto stemCount = (int) preset.schema.stems.size();
    const auto unassigned = (int) session.unassignedTracks().size();
    const auto ambiguous = session.countWithConfidence (AssignmentConfidence::ambiguous);
    // Tracks that are not usable count as unreadable: 12 tracks with 10 usable give "2
    // unreadable".
    const auto unreadable = trackCount - session.countUsableTracks();

    juce::String tracks;
    tracks << trackCount << " track(s)";
    // The cue count appears only from two cues up, so a single cue group adds nothing.
    if (cueCount >= 2)
        tracks << " in " << cueCount << " cues";
    tracks << "   " << stemCount << " stem(s)   " << unassigned << " unassigned";
    if (ambiguous > 0)
        tracks << "   " << ambiguous << " ambiguous";
    if (unreadable > 0)
        tracks << "   " << unreadable << " unreadable";
    // Only on the import page, and only for a count of zero or more, is "(showing n)" added; a
    // negative count adds nothing.
    if (currentPageIndex == Page::importFiles && importPage != nullptr)
        if (const auto shown = importPage->filteredTrackCount(); shown >= 0)
            tracks << "   (showing " << shown << ")";

    const auto& settings = preset.exportSettings;
    juce::String levels;
    // A 48000 Hz rate and a -1.0 dB target in true peak mode read "48.0 kHz   target -1.0 dB true
    // peak".
    levels << oneDecimal (settings.masterSampleRate / 1000.0) << " kHz   target " << oneDecimal (settings.headroom.targetDb)
           << " dB " << (settings.headroom.peakMode == PeakMode::truePeak ? "true peak" : "sample peak");

    std::vector<FooterSummary::Group> groups { { FooterSummary::tracks, tracks }, { FooterSummary::levels, levels } };
    // The destination group appears only once an output folder is set, and shows just the folder's
    // own name.
    if (appState.outputFolder != juce::File())
        groups.push_back ({ FooterSummary::destination, appState.outputFolder.getFileName() });
    footerSummary.setGroups (std::move (groups));

    // Review and export need at least one track, and the report step needs a previous report; the
    // step bar disables them otherwise.
    stepBar.setStepEnabled (Page::review, trackCount > 0);
    stepBar.setStepEnabled (Page::levelsAndExport, trackCount > 0);
    stepBar.setStepEnabled (Page::report, appState.hasLastReport);
}

void MainComponent::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    g.fillAll (palette.windowBackground);

    // The footer band is the bottom 44 pixels, or the whole height when the component is shorter;
    // a one-pixel line in the outline colour marks its top edge.
    const auto footer = juce::jmin (getHeight(), footerHeight);
    g.setColour (palette.panelBackground);
    g.fillRect (0, getHeight() - footer, getWidth(), footer);
    g.setColour (palette.subtleOutline);
    g.fillRect (0, getHeight() - footerHeight, getWidth(), 1);
}

void MainComponent::resized()
{
    // The area is sliced top to bottom: header, step bar, footer, and whatever remains goes to the
    // pages.
    auto area = getLocalBounds();
    // Clamped at zero, so a window narrower than both insets gives empty widths instead of
    // negative ones.
    const auto innerWidth = juce::jmax (getWidth() - 2 * sideInset, 0);

    // Header: banner, version, preset label, menu button.
    const auto header = sliceTop (area, headerHeight);
    auto inner = juce::Rectangle<int> (sideInset, header.getY(), innerWidth, header.getHeight());

    // A 44-pixel header gives (44 - 18) * 3 / 4 = 19 pixels of banner height; the width is the
    // banner's preferred width for that height, at most half the inner width.
    const auto bannerHeight = juce::jmax ((header.getHeight() - 18) * 3 / 4, 0);
    const auto bannerWidth = juce::jmin (titleBanner.preferredWidthFor (bannerHeight), innerWidth / 2);
    const auto bannerArea = sliceLeft (inner, bannerWidth);
    titleBanner.setBounds (bannerArea.withSizeKeepingCentre (bannerWidth, bannerHeight));

    // An 8-pixel gap between the banner and the version.
    sliceLeft (inner, 8);

    const auto versionFont = versionLabel.getFont();
    const auto versionWidth = juce::jmin (inner.getWidth(),
                                          (int) std::ceil (AppLookAndFeel::textWidth (versionFont, versionLabel.getText())) + 2);
    // The label starts at the banner's top and is the banner's height plus the font's descent less
    // one pixel, so its bottom-aligned text sits by the banner's lower edge.
    const auto versionHeight = juce::jmax (bannerHeight + juce::roundToInt (versionFont.getDescent()) - 1, 0);
    versionLabel.setBounds (inner.getX(), titleBanner.getY(), versionWidth, versionHeight);
    inner.removeFromLeft (versionWidth);

    // The menu button takes the right end, and after a gap the preset label fills what is left
    // between the version and the button.
    const auto menuArea = sliceRight (inner, menuButtonWidth);
    menuButton.setBounds (menuArea.withSizeKeepingCentre (menuButtonWidth, menuButtonHeight));
    sliceRight (inner, sideInset);
    presetLabel.setBounds (inner);

    stepBar.setBounds (sliceTop (area, stepBarHeight));

    // Footer: summary, maker's mark at the right.
    const auto footer = sliceBottom (area, footerHeight);
    auto footerInner = juce::Rectangle<int> (sideInset, footer.getY(), innerWidth, footer.getHeight());
    // The mark is the footer height less 12 pixels, starts 6 pixels below the footer's top so the
    // margins are even, and takes at most a quarter of the inner width.
    const auto markHeight = juce::jmax (footer.getHeight() - 12, 0);
    const auto markWidth = juce::jmin (companyMark.preferredWidthFor (markHeight), innerWidth / 4);
    const auto markArea = sliceRight (footerInner, markWidth);
    companyMark.setBounds (markArea.getX() + (markArea.getWidth() - markWidth) / 2, footer.getY() + 6, markWidth, markHeight);
    sliceRight (footerInner, sideInset);
    footerSummary.setBounds (footerInner);

    // Every page, shown or hidden, gets the remaining area, so switching pages needs no layout
    // beyond this.
    for (auto* page : allPages())
        if (page != nullptr)
            page->setBounds (area);
}

bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const auto code = key.getKeyCode();
    // Upper-casing makes "z" and "Z" match the same shortcut.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);

    // Keys 1 to 5 without Shift or Alt jump straight to a step: "3" gives Page value 2, the review
    // step.
    if (code >= '1' && code <= '5' && ! modifiers.isShiftDown() && ! modifiers.isAltDown())
    {
        showPage (static_cast<Page> (code - '1'));
        return true;
    }

    // Command+Y and Command+Shift+Z both redo; Command+Z alone undoes.
    if (modifiers.isCommandDown() && letter == 'Y')
    {
        appState.session.redo();
        return true;
    }

    if (modifiers.isCommandDown() && letter == 'Z')
    {
        if (modifiers.isShiftDown())
            appState.session.redo();
        else
            appState.session.undo();
        return true;
    }

    // Space and the arrow keys act only when no modifier is held.
    const auto plain = ! modifiers.isAnyModifierKeyDown();

    // Space starts or stops the audition of the current page; when that page does not exist, false
    // lets the key go on to other handlers.
    if (plain && code == juce::KeyPress::spaceKey)
    {
        switch (currentPageIndex)
        {
            case Page::importFiles:
                if (importPage == nullptr) return false;
                importPage->togglePlayback();
                return true;
            case Page::presetAndStems:
                if (presetPage == nullptr) return false;
                presetPage->toggleAudition();
                return true;
            case Page::review:
                if (reviewPage == nullptr) return false;
                reviewPage->auditionSelection (std::nullopt);
                return true;
            case Page::levelsAndExport:
                if (exportPage == nullptr) return false;
                exportPage->toggleAudition();
                return true;
            case Page::report:
                if (reportPage == nullptr) return false;
                reportPage->toggleAudition();
                return true;
        }
        // Reached only for a Page value that none of the cases names.
        return false;
    }

    // On the export step, left and right skip through the audition (true for right); the export
    // page's answer decides whether the key counts as used.
    if (plain && (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        && currentPageIndex == Page::levelsAndExport && exportPage != nullptr)
        return exportPage->skipAudition (code == juce::KeyPress::rightKey);

    // Any other key returns false, so parent components can handle it.
    return false;
}

// Because the constructor listens to all nested children, this sees presses on any child, not only
// on this component's own area; presses inside the editor keep the focus, so clicks can still
// place the cursor.
void MainComponent::mouseDown (const juce::MouseEvent& event)
{
    // A press outside the text being edited ends the edit.
    if (auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()))
        if (! editor->getScreenBounds().contains (event.getScreenPosition()))
            grabKeyboardFocus();
}

// Any broadcast from appState refreshes the footer, the enabling of the steps included.
void MainComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateFooter();
}

void MainComponent::timerCallback()
{
    updateFooter();
}

juce::PopupMenu MainComponent::buildMenu()
{
    const auto& session = appState.session;
    juce::PopupMenu menu;
    // The menu takes this component's look and feel rather than the default one.
    menu.setLookAndFeel (&getLookAndFeel());

    juce::PopupMenu::Item undo ("Undo");
    undo.setID (undoItem).setEnabled (session.canUndo());
    // Shortcut texts are only displayed; keyPressed handles the keys themselves.
    undo.shortcutKeyDescription = juce::String::fromUTF8 ("\xe2\x8c\x98Z");
    menu.addItem (undo);

    juce::PopupMenu::Item redo ("Redo");
    redo.setID (redoItem).setEnabled (session.canRedo());
    redo.shortcutKeyDescription = juce::String::fromUTF8 ("\xe2\x87\xa7\xe2\x8c\x98Z");
    menu.addItem (redo);

    menu.addSeparator();
    menu.addItem (openProjectItem, "Open project");

    // Recent files that no longer exist stay listed but disabled; the submenu is disabled when the
    // list is empty, and "Clear the list" appears only under a non-empty list.
    const auto recent = appState.recentProjects();
    juce::PopupMenu recentMenu;
    for (int i = 0; i < recent.size(); ++i)
        recentMenu.addItem (firstRecentProject + i, recentProjectText (recent[i]), recent[i].existsAsFile());
    if (! recent.isEmpty())
    {
        recentMenu.addSeparator();
        recentMenu.addItem (clearRecentItem, "Clear the list");
    }
    menu.addSubMenu ("Open recent", recentMenu, ! recent.isEmpty());

    menu.addItem (saveProjectItem, "Save project");
    // Save project as is enabled only once a project file exists; before that, Save project
    // already asks for a location.
    menu.addItem (saveProjectAsItem, "Save project as", appState.projectFile != juce::File());
    menu.addSeparator();
    menu.addItem (resetLayoutItem, "Reset the layout of step 4");
    menu.addItem (settingsItem, "Settings");
    menu.addItem (manualItem, "Manual");
    return menu;
}

void MainComponent::showMenu()
{
    juce::Component::SafePointer<MainComponent> safeThis (this);
    // The recent list is captured now, so the id chosen maps to the files as they stood when the
    // menu opened, even if the list changes meanwhile.
    const auto recent = appState.recentProjects();

    buildMenu().showMenuAsync (menuIn (*this).withTargetComponent (&menuButton),
                               [safeThis, recent] (int result)
                               {
                                   // The answer is dropped when this component was deleted while
                                   // the menu was open.
                                   if (safeThis != nullptr)
                                       safeThis->menuItemChosen (result, recent);
                               });
}

void MainComponent::menuItemChosen (int itemId, const juce::Array<juce::File>& recentProjects)
{
    switch (itemId)
    {
        case undoItem: appState.session.undo(); return;
        case redoItem: appState.session.redo(); return;
        case openProjectItem: openProject(); return;
        case clearRecentItem: appState.forgetRecentProjects(); return;
        case saveProjectItem: saveProject (false); return;
        case saveProjectAsItem: saveProject (true); return;
        case resetLayoutItem:
            if (exportPage != nullptr)
                exportPage->resetBlockArrangement();
            return;
        case settingsItem: showSettingsDialog(); return;
        case manualItem: openManual(); return;
        default: break;
    }

    // Any other id is a recent project: id 102 gives index 2, loaded only when the captured list
    // has that many entries; a dismissed menu gives 0, which lies below firstRecentProject and
    // does nothing.
    const auto recentIndex = itemId - firstRecentProject;
    if (itemId >= firstRecentProject && recentIndex < recentProjects.size())
        loadProjectFile (recentProjects[recentIndex]);
}

void MainComponent::openProject()
{
    // The chooser starts in the current project's folder, or in the documents folder when none is
    // set.
    const auto startFolder = appState.projectFile != juce::File() ? appState.projectFile.getParentDirectory()
                                                                  : documentsFolder();

    // Kept in a member so the chooser outlives launchAsync until its callback runs; opening
    // another replaces it.
    fileChooser = std::make_unique<juce::FileChooser> ("Open a project", startFolder, projectPattern);
    juce::Component::SafePointer<MainComponent> safeThis (this);

    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safeThis] (const juce::FileChooser& chooser)
                              {
                                  const auto picked = chooser.getResult();
                                  // A cancelled chooser gives an empty File and nothing is loaded.
                                  if (safeThis != nullptr && picked != juce::File())
                                      safeThis->loadProjectFile (picked);
                              });
}

void MainComponent::loadProjectFile (const juce::File& file)
{
    juce::String error;
    juce::StringArray missing;

    // On failure only the error is shown; on success the footer is refreshed and the import page
    // shown before any note about sources that were not found.
    if (! appState.loadProject (file, error, missing))
    {
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "The project was not opened",
                                                     error, this);
        return;
    }

    updateFooter();
    showPage (Page::importFiles);

    // Sources that were not found do not fail the load; they are listed one per line in an
    // information box.
    if (! missing.isEmpty())
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Some sources were not found",
                                                     "Everything else was restored. These are not where the project "
                                                     "says they are:\n\n"
                                                         + missing.joinIntoString ("\n"),
                                                     this);
}

void MainComponent::saveProjectTo (const juce::File& file)
{
    juce::String error;
    // Errors from saving go into a warning box; a successful save says nothing.
    if (! appState.saveProject (file, error))
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "The project was not saved",
                                                     error, this);
}

void MainComponent::saveProject (bool saveAs)
{
    // A plain save with a known project file writes at once; otherwise a chooser asks where.
    if (! saveAs && appState.projectFile != juce::File())
    {
        saveProjectTo (appState.projectFile);
        return;
    }

    auto proposed = appState.projectFile;
    if (proposed == juce::File())
    {
        // The proposed name comes from the preset's project metadata passed through
        // sanitiseComponent, placed in the documents folder with the project extension.
        const auto name = paths::sanitiseComponent (appState.session.getPreset().metadata.project, "_", "Untitled", 200,
                                                    (int) projectExtension.getNumBytesAsUTF8());
        proposed = documentsFolder().getChildFile (name).withFileExtension (projectExtension);
    }

    fileChooser = std::make_unique<juce::FileChooser> ("Save the project", proposed, projectPattern);
    juce::Component::SafePointer<MainComponent> safeThis (this);

    // warnAboutOverwriting makes the chooser itself confirm replacing the exact name that was
    // picked.
    fileChooser->launchAsync (
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::warnAboutOverwriting,
        [safeThis] (const juce::FileChooser& chooser)
        {
            auto picked = chooser.getResult();
            if (safeThis == nullptr || picked == juce::File())
                return;

            // The check ignores case, so "score.CRVP" counts as already having the extension.
            if (picked.getFileName().endsWithIgnoreCase (projectExtension))
            {
                safeThis->saveProjectTo (picked);
                return;
            }

            // The chooser confirmed only the name without the extension, so
            // a file that exists under the full name is asked about here.
            picked = picked.getSiblingFile (picked.getFileName() + projectExtension);
            // When no file exists under the name with the extension added, saving goes ahead
            // without asking.
            if (! picked.exists())
            {
                safeThis->saveProjectTo (picked);
                return;
            }

            // Replace answers true; Cancel, Escape or closing the box leaves the existing file
            // untouched.
            dialogs::askBeforeActing (
                juce::MessageBoxIconType::WarningIcon, "Replace the existing project?",
                "There is already a file named \"" + picked.getFileName() + "\" in "
                    + picked.getParentDirectory().getFullPathName() + ". Saving replaces it.",
                { "Replace", "Cancel" }, safeThis.getComponent(),
                [safeThis, picked] (bool replace)
                {
                    if (safeThis != nullptr && replace)
                        safeThis->saveProjectTo (picked);
                });
        });
}

juce::File MainComponent::findManual (const juce::File& startFolder)
{
    static const char* const candidates[] = { "manual/index.html", "Resources/manual/index.html",
                                              "docs/manual/index.html" };

    // Walks up from the start folder toward the root, trying the three candidates in order in each
    // folder: from /opt/app/bin it tries bin, then /opt/app, then /opt, then /; the first existing
    // file wins.
    for (auto folder = startFolder; folder != juce::File();)
    {
        for (auto* candidate : candidates)
        {
            const auto manual = folder.getChildFile (candidate);
            if (manual.existsAsFile())
                return manual;
        }

        const auto parent = folder.getParentDirectory();
        // The root is its own parent, which ends the walk; an empty File is returned when no
        // folder holds a manual.
        if (parent == folder)
            break;
        folder = parent;
    }

    return {};
}

void MainComponent::openManual()
{
    const auto executableFolder =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto manual = findManual (executableFolder);
    // Trailing slashes are trimmed before "/manual" is appended, so a site address given with or
    // without a final slash gives one slash.
    const auto online = juce::URL (juce::String (CompanyMark::makerWebSite).trimCharactersAtEnd ("/") + "/manual");
    // where names the local file or the web address, so the failure notice tells the user where to
    // open the manual by hand.
    const auto where = manual.existsAsFile() ? manual.getFullPathName() : online.toString (false);

    auto failed = sayNoBrowserStarted ("The manual could not be opened", where, this);

    if (manual.existsAsFile())
        openWithDefaultApplication (manual, std::move (failed));
    else
        openWebAddress (online, std::move (failed));
}

void MainComponent::applyStoredTheme()
{
    // Without a settings store nothing is applied; the settings dialog below is skipped in the
    // same case.
    if (appState.settings != nullptr)
        ui::applyStoredTheme (*appState.settings);
}

void MainComponent::showSettingsDialog()
{
    if (appState.settings != nullptr)
        ui::showSettingsDialog (*appState.settings, *this);
}

void MainComponent::requestClose (std::function<void()> continuation)
{
    // Closing the window asks even when only a render is running; a quit request from the system
    // does not ask about a render alone.
    confirmQuit (true, std::move (continuation));
}

void MainComponent::requestQuit (std::function<void()> continuation)
{
    confirmQuit (false, std::move (continuation));
}

void MainComponent::confirmQuit (bool askWhileRendering, std::function<void()> continuation)
{
    const auto rendering = exportPage != nullptr && exportPage->isRendering();
    const auto unsaved = appState.workQuittingWouldLose();

    // With nothing unsaved and no render to ask about, settings are saved and the continuation
    // runs at once.
    if (! unsaved.any() && ! (rendering && askWhileRendering))
    {
        appState.saveSettings();
        if (continuation)
            continuation();
        return;
    }

    // One question for everything quitting would end, so no answer leaves a
    // render writing behind a second question.
    const auto question = quitQuestion (rendering, unsaved);
    juce::Component::SafePointer<MainComponent> safeThis (this);
    // A warning icon when work would be lost, a question icon when only a render is running.
    dialogs::askBeforeActing (unsaved.any() ? juce::MessageBoxIconType::WarningIcon
                                            : juce::MessageBoxIconType::QuestionIcon,
                              question.title, question.text, { question.action, question.keep }, this,
                              [safeThis, continuation = std::move (continuation)] (bool quit)
                              {
                                  // Keep, Escape or a closed box does nothing; settings are saved
                                  // only on the way out, before the continuation.
                                  if (safeThis == nullptr || ! quit)
                                      return;
                                  safeThis->appState.saveSettings();
                                  if (continuation)
                                      continuation();
                              });
}

MainComponent::QuitQuestion MainComponent::quitQuestion (bool rendering, const AppState::UnsavedWork& unsaved) const
{
    const auto presetName = "'" + appState.session.getPreset().name + "'";
    const auto projectName = "'" + appState.projectFile.getFileNameWithoutExtension() + "'";
    // The safe button names what it keeps: "Keep rendering" while a render runs, otherwise
    // "Cancel".
    const juce::String keep = rendering ? "Keep rendering" : "Cancel";

    // A project file holds its preset, so saving the project keeps both.
    juce::String lost, where;

    // Project changes cover the preset too; preset-only changes point to the Preset page, plus
    // Save project when a project file exists.
    if (unsaved.project)
    {
        lost = "the changes made to the project " + projectName
             + (unsaved.preset ? " and to its preset " + presetName : juce::String()) + " since it was last saved";
        where = "Save project in the Menu";
    }
    else if (unsaved.preset)
    {
        lost = "the changes made to the preset " + presetName;
        where = appState.projectFile != juce::File()
                    ? juce::String ("save the preset on the Preset page, or Save project in the Menu")
                    : juce::String ("save the preset on the Preset page");
    }

    // With no render this reads, for example, ". To keep them, choose Cancel, then Save project in
    // the Menu."
    const auto keepAdvice = ". To keep them, choose " + keep + ", then " + where + ".";

    // With nothing unsaved the text only says the render stops; otherwise the loss and the advice
    // follow after a blank line, and the action button says both things happen.
    if (rendering)
    {
        const juce::String renderText ("Closing now cancels it. Files already written stay where they are; nothing is "
                                       "left half-written.");

        if (lost.isEmpty())
            return { "A render is still running", renderText, "Stop the render and quit", keep };

        return { "A render is still running", renderText + "\n\nClosing also loses " + lost + keepAdvice,
                 "Stop the render and quit without saving", keep };
    }

    // The title names the project when it has unsaved changes, otherwise the preset.
    return { unsaved.project ? "The project has unsaved changes" : "The preset has unsaved changes",
             "Closing now loses " + lost + keepAdvice, "Quit without saving", keep };
}

} // namespace brenlow::ui
