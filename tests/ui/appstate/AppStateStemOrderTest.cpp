#include "AppStateTestSupport.h"

#include "support/TestSupport.h"

namespace brenlow::ui
{
namespace
{

struct OrderListener : AppState::StemOrderListener
{
    explicit OrderListener (AppState& s) : state (s) { state.stemOrderListeners.add (this); }
    ~OrderListener() override { state.stemOrderListeners.remove (this); }

    // Records the setting as it is when the listener hears.
    void stemOrderChanged() override { heard.add (state.alphabeticalStems() ? "on" : "off"); }

    AppState& state;
    juce::StringArray heard;
};

// Views that order stems hear of a change at once (before the setter
// returns), and only of a change.
TEST (AppStateStemOrder, ListenersHearEachChangeAtOnceAndNothingElse)
{
    brenlow::test::ScopedHome home;
    AppState state;
    OrderListener listener (state);

    state.setAlphabeticalStems (true);
    EXPECT_EQ (listener.heard, juce::StringArray { "on" });

    state.setAlphabeticalStems (true);
    EXPECT_EQ (listener.heard, juce::StringArray { "on" });

    state.setAlphabeticalStems (false);
    EXPECT_EQ (listener.heard, (juce::StringArray { "on", "off" }));
}

} // namespace
} // namespace brenlow::ui
