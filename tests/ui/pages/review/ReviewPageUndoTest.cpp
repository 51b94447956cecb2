/*
 * Checks that moving a track between stems on the review page can be undone and redone by the
 * command keys, by the main menu and by the page's own buttons, with the tree following each step.
 * The fixture builds a whole MainComponent with a review preset and imported fixture files, shows
 * it in a window on the review page, and tears it down in a fixed order. stemOf reads a track's
 * stem from the session, while headingOf reads it from the tree, so the model and the view are
 * checked separately. Every action is followed by letReviewPageCatchUp before the tree is read.
 */
#include "ReviewPageTestSupport.h"

#include "ui/MainComponent.h"

namespace brenlow::ui::test
{
namespace
{
// Searches direct children only, not deeper descendants, and returns the first button whose text
// matches, or nullptr.
juce::Button* findComponentByText (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

// The review page inside the whole main component, whose keys and menu
// carry undo and redo.
class ReviewPageInWindow : public ReviewTestBase
{
protected:
    ReviewPageInWindow()
    {
        main = std::make_unique<MainComponent>();
        auto& session = main->getAppState().session;
        session.setPreset (makeReviewPreset (session.getPreset()));
        const auto folders = writeReviewFixtures (media.path());
        session.importPaths ({ folders.opening }, false);
        window = std::make_unique<ScopedWindow> (*main, juce::Rectangle<int> (40, 40, 1360, 860));
        main->showPage (Page::review);
        letReviewPageCatchUp();
    }

    // Menus go first so no popup outlives its owner; the window holds a reference to main, so it
    // is destroyed before main; the final pump runs what those teardowns posted.
    ~ReviewPageInWindow() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        window.reset();
        main.reset();
        pump (20);
    }

    ReviewPage& page() { return *main->getReviewPage(); }
    Session& session() { return main->getAppState().session; }

    // Empty when no track has that file name or when its stem id is not in the preset's schema.
    juce::String stemOf (const juce::String& fileName)
    {
        for (const auto& t : session().getTracks())
            if (t.file.getFileName() == fileName)
                if (const auto* stem = session().getPreset().schema.findById (t.stemId))
                    return stem->displayName;
        return {};
    }

    // The stem heading a track's row is listed under, as the tree shows it now.
    juce::String headingOf (const juce::String& fileName)
    {
        // The tree has two levels, stem headings under the root and track rows under each heading;
        // a row's unique name is "track:" plus the track id, so "track:abc" yields id "abc".
        auto* root = page().getTree().getRootItem();
        for (int i = 0; i < root->getNumSubItems(); ++i)
        {
            auto* heading = root->getSubItem (i);
            for (int j = 0; j < heading->getNumSubItems(); ++j)
            {
                const auto id = heading->getSubItem (j)->getUniqueName().fromFirstOccurrenceOf ("track:", false, false);
                if (const auto* t = session().findTrack (id); t != nullptr && t->file.getFileName() == fileName)
                    return heading->getUniqueName();
            }
        }
        return {};
    }

    // Builds the unique name a heading carries, "stem:" plus the stem id; empty when no stem has
    // that display name.
    juce::String headingFor (const juce::String& stemName)
    {
        for (const auto& stem : session().getPreset().schema.stems)
            if (stem.displayName == stemName)
                return "stem:" + stem.id;
        return {};
    }

    void pressCommand (juce::juce_wchar letter, bool shift = false)
    {
        // Command+Z undoes and Command+Shift+Z redoes; the EXPECT_TRUE checks that the main
        // component consumed the key rather than ignoring it.
        const auto modifiers = juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
        EXPECT_TRUE (main->keyPressed (juce::KeyPress (letter, modifiers, 0)));
        letReviewPageCatchUp();
    }

    // Opens the main menu with its button, moves to "Undo" or "Redo" as the
    // Down key does and chooses it with Return.
    void chooseFromMainMenu (const juce::String& text)
    {
        // The pointer stays away from the menu, so only the keys move its highlight.
        juce::Desktop::getInstance().setMousePosition ({ 1900, 1190 });
        main->getMenuButton().triggerClick();
        juce::Component* menu = nullptr;
        ASSERT_TRUE (pumpUntil ([&menu]
        {
            menu = juce::Component::getCurrentlyModalComponent();
            return menu != nullptr;
        }));

        // The history items open the menu, each there only while enabled.
        ASSERT_TRUE (text == "Undo" || text == "Redo");
        // For example, with something left to undo the menu starts Undo, Redo, so Redo takes two
        // Down presses; with nothing to undo Redo is first and takes one.
        const int downs = text == "Undo" ? 1 : (session().canUndo() ? 2 : 1);

        for (int i = 0; i < downs; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Waits until no modal component remains, meaning the menu has closed after Return.
        ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        letReviewPageCatchUp();
    }

    std::unique_ptr<MainComponent> main;
    std::unique_ptr<ScopedWindow> window;
};

// Violins starts under Strings; one drop moves it to Brass, and each undo or redo after that must
// flip both the session and the tree between the two.
TEST_F (ReviewPageInWindow, UndoAndRedoByKeysMenuAndButtonsFollowInTheTree)
{
    ASSERT_EQ (main->getCurrentPageIndex(), Page::review);
    ASSERT_EQ (headingOf ("Violins.wav"), headingFor ("Strings"));

    // Drag Violins onto Brass.
    auto* root = page().getTree().getRootItem();
    juce::TreeViewItem* violins = nullptr;
    juce::TreeViewItem* brass = nullptr;
    for (int i = 0; i < root->getNumSubItems(); ++i)
    {
        auto* heading = root->getSubItem (i);
        if (heading->getUniqueName() == headingFor ("Brass"))
            brass = heading;
        for (int j = 0; j < heading->getNumSubItems(); ++j)
            if (session().findTrack (heading->getSubItem (j)->getUniqueName().fromFirstOccurrenceOf ("track:", false, false))
                    ->file.getFileName() == "Violins.wav")
                violins = heading->getSubItem (j);
    }
    ASSERT_NE (violins, nullptr);
    ASSERT_NE (brass, nullptr);
    // Calls the heading's drop handler directly with the row's drag description and the tree as
    // source, so no real drag gesture is needed; the track is inserted at index 0.
    brass->itemDropped ({ violins->getDragSourceDescription(), &page().getTree(), {} }, 0);
    letReviewPageCatchUp();
    EXPECT_EQ (headingOf ("Violins.wav"), headingFor ("Brass"));

    pressCommand ('z');
    EXPECT_EQ (stemOf ("Violins.wav"), "Strings");
    EXPECT_EQ (headingOf ("Violins.wav"), headingFor ("Strings"));

    pressCommand ('z', true);
    EXPECT_EQ (headingOf ("Violins.wav"), headingFor ("Brass"));

    chooseFromMainMenu ("Undo");
    EXPECT_EQ (headingOf ("Violins.wav"), headingFor ("Strings"));

    chooseFromMainMenu ("Redo");
    EXPECT_EQ (headingOf ("Violins.wav"), headingFor ("Brass"));

    // The page's own buttons, enabled as the history allows.
    auto* undo = findComponentByText (page(), "Undo");
    auto* redo = findComponentByText (page(), "Redo");
    ASSERT_NE (undo, nullptr);
    ASSERT_NE (redo, nullptr);
    // The last action was a redo, so nothing is left to redo and the button starts disabled; the
    // undo that follows enables it again.
    EXPECT_FALSE (redo->isEnabled());
    undo->triggerClick();
    letReviewPageCatchUp();
    EXPECT_EQ (headingOf ("Violins.wav"), headingFor ("Strings"));
    EXPECT_TRUE (redo->isEnabled());
    redo->triggerClick();
    letReviewPageCatchUp();
    EXPECT_EQ (headingOf ("Violins.wav"), headingFor ("Brass"));
}

} // namespace
} // namespace brenlow::ui::test
