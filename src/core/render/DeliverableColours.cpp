#include "core/render/DeliverableColours.h"

namespace brenlow
{
namespace
{
DeliverableColours coloursByKind[3] = {
    { 0xff8fbf6bu, 0xff4d7a3au, 0xffdff0cfu }, // stem
    { 0xff7fb2d9u, 0xff3f6d92u, 0xffcfe4f5u }, // full mix
    { 0xff6fd8eeu, 0xff2b8fabu, 0xffd8f5fcu }, // alternative mix
};

int indexOf (DeliverableKind kind) noexcept
{
    const auto index = static_cast<int> (kind);
    return (index >= 0 && index < 3) ? index : 0;
}
} // namespace

DeliverableColours coloursFor (DeliverableKind kind) noexcept
{
    return coloursByKind[indexOf (kind)];
}

void setColoursFor (DeliverableKind kind, DeliverableColours colours) noexcept
{
    // A kind outside the three is a programming error; nothing is changed.
    const auto index = static_cast<int> (kind);
    jassert (index >= 0 && index < 3);
    if (index >= 0 && index < 3)
        coloursByKind[index] = colours;
}

} // namespace brenlow
