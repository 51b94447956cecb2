#include "ShellTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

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
        if (paintedAt == 0.0)
            paintedAt = juce::Time::getMillisecondCounterHiRes();
    }

    double paintedAt = 0.0;
};
} // namespace

void writeWav (const juce::File& file, double seconds)
{
    constexpr double rate = 48000.0;
    const auto frames = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (2, frames);

    for (int i = 0; i < frames; ++i)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

void writeTracks (const juce::File& folder, const juce::StringArray& names)
{
    for (const auto& name : names)
        writeWav (folder.getChildFile (name));
}

bool answerFileChooser (const juce::String& fileName)
{
    if (! pumpUntil ([] { return topModal<juce::FileChooserDialogBox>() != nullptr; }))
        return false;

    auto* dialog = topModal<juce::FileChooserDialogBox>();
    auto* browser = findComponent<juce::FileBrowserComponent> (*dialog, [] (auto&) { return true; });
    if (browser == nullptr)
        return false;

    browser->setFileName (fileName);
    auto* confirm = findComponent<juce::TextButton> (
        *dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Save" || b.getButtonText() == "Open"; });
    if (confirm == nullptr)
        return false;

    confirm->triggerClick();
    return pumpUntil ([] { return topModal<juce::FileChooserDialogBox>() == nullptr; });
}

juce::Component* openMainMenu (MainComponent& main)
{
    main.getMenuButton().triggerClick();
    juce::Component* menu = nullptr;
    pumpUntil ([&menu]
               {
                   menu = juce::Component::getCurrentlyModalComponent();
                   return menu != nullptr && dynamic_cast<juce::AlertWindow*> (menu) == nullptr;
               });
    return menu;
}

void highlightMenuItem (MainComponent& main, juce::Component& menu, const juce::String& text)
{
    // The iterator keeps a reference to the menu, so the menu must outlive it.
    const auto model = main.buildMenu();
    int downs = 0;
    for (juce::PopupMenu::MenuItemIterator it (model); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator || ! item.isEnabled)
            continue;
        ++downs;
        if (item.text == text)
            break;
    }
    for (int i = 0; i < downs; ++i)
        pressKey (menu, juce::KeyPress::downKey);
}

void pressKey (juce::Component& target, int keyCode)
{
    target.keyPressed (juce::KeyPress (keyCode));
}

ShellFixture::ShellFixture()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

ShellFixture::~ShellFixture()
{
    juce::PopupMenu::dismissAllActiveMenus();
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        modal->exitModalState (0);
        pump (20);
    }

    window.reset();
    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

double ShellFixture::openWindow()
{
    PaintProbe probe;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    window = std::make_unique<MainWindow>();
    main().addAndMakeVisible (probe);
    probe.setBounds (0, 0, 1, 1);

    const auto painted = pumpUntil ([&probe] { return probe.paintedAt > 0.0; }, 10000);
    main().removeChildComponent (&probe);
    EXPECT_TRUE (painted) << "The main window never painted.";
    return probe.paintedAt - started;
}

juce::File ShellFixture::homeFolder (const juce::String& relativePath) const
{
    const auto folder = home.home().getChildFile (relativePath);
    folder.createDirectory();
    return folder;
}

} // namespace brenlow::ui::test
