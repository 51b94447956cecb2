/*
 * Sets up and takes down the application's windows for UI tests, and gives them the clicks they
 * need. Construction installs the look and feel as the default. Destruction first closes menus and
 * modals, then the window, and runs the loop before the default look and feel is removed, so
 * nothing still on screen paints with it. openWindow times the main window from construction to
 * first paint, using a 1×1 probe child that records when it is painted. clickMiddle and clickRow
 * call a component's mouse handlers directly rather than going through its window.
 */
#include "MainWindowFixture.h"

#include <stdexcept>

namespace brenlow::ui::test
{
namespace
{
// Records the moment the window's first paint reached it; paints nothing.
class PaintProbe : public juce::Component
{
public:
    PaintProbe()
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics&) override
    {
        // Only the first paint counts: 0.0 means "not painted yet", and later repaints must not
        // move the time forward.
        if (paintedAt == 0.0)
            paintedAt = juce::Time::getMillisecondCounterHiRes();
    }

    double paintedAt = 0.0;
};
} // namespace

void closeMenusAndModals()
{
    juce::PopupMenu::dismissAllActiveMenus();
    // A loop, because leaving one modal state can uncover another beneath it; the pump lets each
    // exit take effect before the next check.
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        modal->exitModalState (0);
        pump (20);
    }
}

MainWindowFixture::MainWindowFixture()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

MainWindowFixture::~MainWindowFixture()
{
    closeMenusAndModals();
    window.reset();
    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

double MainWindowFixture::openWindow()
{
    // The probe lives on this stack frame, so it is removed from the main component before
    // returning, whether or not it was ever painted.
    PaintProbe probe;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    window = std::make_unique<MainWindow>();
    main().addAndMakeVisible (probe);
    probe.setBounds (0, 0, 1, 1);

    const auto painted = pumpUntil ([&probe] { return probe.paintedAt > 0.0; }, 10000);
    main().removeChildComponent (&probe);
    EXPECT_TRUE (painted) << "The main window never painted.";
    // If the wait fails, paintedAt is still 0, so the result is negative: minus the start time.
    return probe.paintedAt - started;
}

juce::File MainWindowFixture::homeFolder (const juce::String& relativePath) const
{
    const auto folder = home.home().getChildFile (relativePath);
    // JUCE's createDirectory also makes any missing parent folders and leaves an existing folder
    // as it is.
    folder.createDirectory();
    return folder;
}

MainComponentFixture::MainComponentFixture (Page page, bool nullAudio)
{
    // The config goes into the HOME before the MainComponent exists.
    if (nullAudio)
        brenlow::test::writeNullAudioConfig (home.home());

    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    main = std::make_unique<MainComponent>();
    window = std::make_unique<ScopedWindow> (*main, juce::Rectangle<int> (40, 40, 1360, 860));
    main->showPage (page);
    // The loop runs so the chosen page is laid out and shown before the test body starts.
    pump (60);
}

MainComponentFixture::~MainComponentFixture()
{
    closeMenusAndModals();
    // The window goes before the component it shows, since the ScopedWindow was built over *main.
    window.reset();
    main.reset();
    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::Button& MainComponentFixture::buttonIn (juce::Component& root, const juce::String& text)
{
    auto* found = findButton (root, text);
    if (found == nullptr)
        throw std::runtime_error ("no button " + text.toStdString());
    return *found;
}

void MainComponentFixture::clickMiddle (juce::Component& target)
{
    const auto centre = target.getLocalBounds().getCentre();
    // A direct handler call: the desktop's mouse source never sees this press, so hover and drag
    // state stay untouched.
    target.mouseDown (mouseAt (target, centre));
    target.mouseUp (mouseAt (target, centre));
    pump (20);
}

void MainComponentFixture::clickRow (juce::ListBox& list, int row, const char* what)
{
    // getRowPosition with true gives the row relative to the list as it is scrolled now, so the
    // click lands where the row is drawn.
    const auto centre = list.getRowPosition (row, true).getCentre();
    auto* rowComponent = list.getComponentAt (centre);
    // A failed ASSERT only returns from this helper; the caller's test goes on, with the failure
    // recorded.
    ASSERT_NE (rowComponent, nullptr) << what << " " << row;
    const auto local = rowComponent->getLocalPoint (&list, centre);
    rowComponent->mouseDown (mouseAt (*rowComponent, local));
    rowComponent->mouseUp (mouseAt (*rowComponent, local));
    pump (20);
}

} // namespace brenlow::ui::test
