#include "ui/DesktopActions.h"

namespace brenlow::ui
{
namespace
{
DesktopOpener& installedOpener()
{
    static DesktopOpener opener;
    return opener;
}
} // namespace

void setDesktopOpener (DesktopOpener opener)
{
    installedOpener() = std::move (opener);
}

void openFolderContents (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    if (installedOpener())
    {
        installedOpener() (folder);
        return;
    }

    if (! folder.startAsProcess())
        folder.revealToUser();
}

bool openWithDefaultApplication (const juce::File& file)
{
    if (installedOpener())
        return installedOpener() (file);

    return file.startAsProcess();
}

} // namespace brenlow::ui
