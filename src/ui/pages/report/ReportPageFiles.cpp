// The Report page's report files: the HTML page opened in the browser or
// saved, the text report saved, the delivery list copied and the output
// folder opened.
#include "ui/pages/report/ReportPage.h"

#include "core/report/HtmlReport.h"
#include "ui/AppState.h"
#include "ui/AsyncDialogs.h"
#include "ui/DesktopActions.h"

namespace brenlow::ui
{
namespace
{
// Both the page opened in the browser and the saved page use these options, so each holds the
// waveforms and the text log; the title is left empty.
HtmlReportOptions pageOptions()
{
    HtmlReportOptions options;
    options.includeWaveforms = true;
    options.includeTextLog = true;
    options.title = {};
    return options;
}

// Shared by saveHtml and saveText: a save-mode chooser that picks files and asks before
// overwriting one.
constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting;
} // namespace

// Sets the tooltips and connects each button to its member; the folder button gets a handler but
// no tooltip.
void ReportPage::wireReportButtons()
{
    openInBrowserButton.setTooltip ("Build one HTML page holding every cue, with waveforms and levels, and open it in your browser.");
    saveHtmlButton.setTooltip ("Save that page next to the delivery.");
    saveTextButton.setTooltip ("Save the plain text log.");
    copyListButton.setTooltip ("Copy the list of stems and mixes this run wrote, as plain text, ready to paste into a mail to the publisher.");

    openInBrowserButton.onClick = [this] { openInBrowser(); };
    saveHtmlButton.onClick = [this] { saveHtml(); };
    saveTextButton.onClick = [this] { saveText(); };
    copyListButton.onClick = [this] { copyDeliveryList(); };
    openFolderButton.onClick = [this] { openOutputFolder(); };
}

// Returns false only when HtmlReport::write fails. A launch failure arrives later through the
// callback, so true means the page was written, not that a browser showed it.
bool ReportPage::writeAndOpen (const juce::File& file, juce::String& error)
{
    if (! HtmlReport::write (appState.lastReport, file, error, pageOptions()))
        return false;

    // The browser may give up only after a moment; the box comes then.
    juce::Component::SafePointer<ReportPage> safe (this);
    // The callback may run after the page is gone; the SafePointer then yields nullptr, and the
    // notice is shown without a parent.
    openWithDefaultApplication (file,
                                [safe, file]
                                {
                                    dialogs::showNotice (juce::MessageBoxIconType::WarningIcon,
                                                         "The report could not be opened",
                                                         "The page was written but the browser could not be launched.\n"
                                                             + file.getFullPathName(),
                                                         safe.getComponent());
                                });
    return true;
}

void ReportPage::openInBrowser()
{
    // Without a report, the click does nothing.
    if (! appState.hasLastReport)
        return;

    // The previous temporary page is removed before the path is recomputed, so a changed suggested
    // name does not leave the old page behind in the temporary folder.
    if (temporaryReport.existsAsFile())
        temporaryReport.deleteFile();

    // Kept in a member so the next call can delete it and getTemporaryReport can return it.
    temporaryReport = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("Corvane report")
                          .getChildFile (HtmlReport::suggestedFileName (appState.lastReport));

    juce::String error;
    // Only write errors are shown here; a browser that cannot start is reported by writeAndOpen's
    // own callback.
    if (! writeAndOpen (temporaryReport, error))
        dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The report could not be opened", error, this);
}

juce::File ReportPage::proposedSaveFolder() const
{
    // When the output folder is unset or no longer a directory, the chooser starts in the user's
    // documents folder.
    if (appState.outputFolder.isDirectory())
        return appState.outputFolder;
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void ReportPage::saveHtml()
{
    if (! appState.hasLastReport)
        return;

    const auto proposed = proposedSaveFolder().getChildFile (HtmlReport::suggestedFileName (appState.lastReport));
    juce::Component::SafePointer<ReportPage> safe (this);

    dialogs::choose ("Save the report as a web page", proposed, "*.html", saveFlags,
                     [safe] (const juce::Array<juce::File>& chosen) {
                         // A cancelled chooser gives an empty array or a default File, and a page
                         // destroyed while the chooser was open gives a null pointer; all three
                         // return silently.
                         if (safe == nullptr || chosen.isEmpty() || chosen.getFirst() == juce::File())
                             return;

                         // The report is read now, so one stored meanwhile is the one saved.
                         juce::String error;
                         if (! HtmlReport::write (safe->appState.lastReport, chosen.getFirst(), error, pageOptions()))
                             dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The report was not saved",
                                                  error, safe.getComponent());
                     });
}

void ReportPage::saveText()
{
    if (! appState.hasLastReport)
        return;

    // The text report always proposes the same fixed file name, unlike the HTML page, which uses
    // the report's suggested name.
    const auto proposed = proposedSaveFolder().getChildFile ("Corvane report.txt");
    juce::Component::SafePointer<ReportPage> safe (this);

    dialogs::choose ("Save the render report", proposed, "*.txt", saveFlags,
                     [safe] (const juce::Array<juce::File>& chosen) {
                         if (safe == nullptr || chosen.isEmpty() || chosen.getFirst() == juce::File())
                             return;

                         // The text is written without Unicode conversion or a byte-order mark,
                         // and every line ends in CRLF on all platforms.
                         const auto target = chosen.getFirst();
                         // Written beside the target first and swapped in whole.
                         if (! target.replaceWithText (safe->appState.lastReport.toText(), false, false, "\r\n"))
                             dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The report was not saved",
                                                  "Could not write to " + target.getFullPathName(), safe.getComponent());
                     });
}

void ReportPage::copyDeliveryList()
{
    if (! appState.hasLastReport)
        return;

    // The delivery list replaces whatever text the clipboard held.
    juce::SystemClipboard::copyTextToClipboard (appState.lastReport.deliveryList());
}

void ReportPage::openOutputFolder()
{
    // Unlike the other actions, this one does not check for a report; it relies on the output
    // folder alone.
    openFolderContents (appState.outputFolder, this);
}

} // namespace brenlow::ui
