#include "core/model/Session.h"

#include <unordered_map>

namespace brenlow
{
namespace
{

using IdMap = std::unordered_map<juce::String, juce::String>;

// Old stem id to new, by schema position; the first stem of an id wins, as
// look-ups do. Stems past the shorter schema have no partner.
IdMap matchStemsByPosition (const StemSchema& from, const StemSchema& to)
{
    IdMap newIdFor;
    const auto count = std::min (from.stems.size(), to.stems.size());

    for (size_t i = 0; i < count; ++i)
        if (from.stems[i].id.isNotEmpty())
            newIdFor.emplace (from.stems[i].id, to.stems[i].id);

    return newIdFor;
}

bool remap (juce::String& stemId, const IdMap& newIdFor)
{
    const auto found = newIdFor.find (stemId);

    if (found == newIdFor.end() || found->second == stemId)
        return false;

    stemId = found->second;
    return true;
}

} // namespace

void Session::adoptSavedCopy (Preset savedCopy)
{
    const auto newIdFor = matchStemsByPosition (preset.schema, savedCopy.schema);

    // The signature the old schema would have under the new ids: when only
    // the ids changed, nothing needs assigning again.
    auto renamedSchema = preset.schema;

    for (auto& stem : renamedSchema.stems)
        remap (stem.id, newIdFor);

    const auto previousSignature = renamedSchema.matchingSignature();

    bool tracksChanged = false;

    for (auto& track : tracks)
    {
        tracksChanged = remap (track.stemId, newIdFor) || tracksChanged;

        for (auto& score : track.scores)
            remap (score.stemId, newIdFor);
    }

    for (auto& group : groups)
        for (auto& [mixId, stemIds] : group.submixOverrides)
            for (auto& stemId : stemIds)
                remap (stemId, newIdFor);

    for (auto& entry : history)
        for (auto& state : entry.assignments)
            remap (state.stemId, newIdFor);

    preset = std::move (savedCopy);
    dropAssignmentsToUnknownStems();
    notifyPresetChanged();

    if (preset.schema.matchingSignature() != previousSignature)
        reassignUntouchedTracks();
    else if (tracksChanged)
        notifyAssignmentsChanged();
}

} // namespace brenlow
