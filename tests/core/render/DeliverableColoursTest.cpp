/*
 * Checks the colour triple that coloursFor returns for each DeliverableKind at start, that
 * setColoursFor changes only the kind it is given, and that kinds outside the three read the stem
 * record. setColoursFor changes state that outlives a test, so the fixture copies all three
 * records when it is built and writes them back in TearDown.
 */
#include "core/render/DeliverableColours.h"

#include <gtest/gtest.h>

namespace brenlow
{
namespace
{
// Puts the three records back as they were, so the tests do not depend on order.
class DeliverableColoursTest : public ::testing::Test
{
protected:
    // Casting 0, 1 and 2 assumes stem, fullMix and alternativeMix have those values, in the order
    // saved[] was filled.
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            setColoursFor (static_cast<DeliverableKind> (i), saved[i]);
    }

    // Filled when the fixture is constructed, before the test body runs, so it holds whatever
    // colours were current then.
    DeliverableColours saved[3] = { coloursFor (DeliverableKind::stem), coloursFor (DeliverableKind::fullMix),
                                    coloursFor (DeliverableKind::alternativeMix) };
};

TEST_F (DeliverableColoursTest, StartsWithTheColoursOfEachKind)
{
    struct Case { DeliverableKind kind; DeliverableColours expected; };
    const Case cases[] = {
        { DeliverableKind::stem, { 0xff8fbf6bu, 0xff4d7a3au, 0xffdff0cfu } },
        { DeliverableKind::fullMix, { 0xff7fb2d9u, 0xff3f6d92u, 0xffcfe4f5u } },
        { DeliverableKind::alternativeMix, { 0xff6fd8eeu, 0xff2b8fabu, 0xffd8f5fcu } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (coloursFor (c.kind), c.expected) << static_cast<int> (c.kind);
}

TEST_F (DeliverableColoursTest, SettingOneKindLeavesTheOthersAlone)
{
    const DeliverableColours red { 0xffff0000u, 0xff800000u, 0xffff8080u };
    setColoursFor (DeliverableKind::alternativeMix, red);

    EXPECT_EQ (coloursFor (DeliverableKind::alternativeMix), red);
    EXPECT_EQ (coloursFor (DeliverableKind::stem), saved[0]);
    EXPECT_EQ (coloursFor (DeliverableKind::fullMix), saved[1]);
}

TEST_F (DeliverableColoursTest, AKindOutOfRangeReadsAsAStem)
{
    const DeliverableColours blue { 0xff0000ffu, 0xff000080u, 0xff8080ffu };
    setColoursFor (DeliverableKind::stem, blue);

    // Both values fall outside the three kinds, and both must return the colours just given to the
    // stem, not a fixed default.
    EXPECT_EQ (coloursFor (static_cast<DeliverableKind> (3)), blue);
    EXPECT_EQ (coloursFor (static_cast<DeliverableKind> (-1)), blue);
}

} // namespace
} // namespace brenlow
