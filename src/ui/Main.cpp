#include <juce_gui_basics/juce_gui_basics.h>

#include <clocale>

namespace
{
// The application window. It holds nothing yet but the title; the shell
// grows here.
class CorvaneWindow final : public juce::DocumentWindow
{
public:
    CorvaneWindow()
        : DocumentWindow ("Corvane",
                          juce::Desktop::getInstance().getDefaultLookAndFeel()
                              .findColour (juce::ResizableWindow::backgroundColourId),
                          juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        setResizable (true, true);
        setResizeLimits (1100, 720, 8000, 6000);
        centreWithSize (1360, 860);
        setVisible (true);
    }

    void closeButtonPressed() override
    {
        juce::JUCEApplicationBase::quit();
    }
};

class CorvaneApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Corvane"; }
    const juce::String getApplicationVersion() override { return "0.97.2"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override { window = std::make_unique<CorvaneWindow>(); }
    void shutdown() override { window.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<CorvaneWindow> window;
};
} // namespace

// Non-ASCII letters are only lower-cased and classified by the C library
// when the character type locale knows UTF-8.
int main (int argc, char* argv[])
{
    std::setlocale (LC_CTYPE, "C.UTF-8");
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return new CorvaneApplication(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
