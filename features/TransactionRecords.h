// The features of one model that hold a change record, per transaction level. The evaluation, undo and
// close of a level visit only these, in the order of a walk of the whole tree, so that their cost
// follows the changes made at the level rather than the size of the model.
#pragma once

#include <cstdint>
#include <vector>

#include "features/ModelHost.h"
#include "features/Ref.h"

namespace tavui {

class Feature;

class TransactionRecords {
public:
    TransactionRecords() = default;
    TransactionRecords(const TransactionRecords&) = delete;
    TransactionRecords& operator=(const TransactionRecords&) = delete;
    ~TransactionRecords();

    // The feature made (or was given) a record of the level.
    void note(Feature* feature, int32_t level);
    // The feature ends: it leaves every level.
    void forget(Feature* feature);
    // Forgets every feature (the model is replaced, or its host ends).
    void clear();

    // One phase of the level's evaluation or undo over the features under root that hold a record of
    // the level: pre-order (a feature, then its children in list order); the undo phase in reverse
    // (children from last to first, then the feature). A feature that makes its first record of the
    // level while the walk runs is visited when it stands ahead of the walk in that order. Answers how
    // many features reported a failure (a changed value the host did not take).
    int32_t runPass(Feature* root, int32_t level, TransactionPhase pass);
    // Closes the level: every feature under root closes its record of the level, children before their
    // parent, and a child deleted at the level is then taken out of its parent's list.
    void close(Feature* root, int32_t level);

private:
    enum class Order { kPreOrder, kReversePreOrder, kChildrenFirst };
    struct Entry {
        std::vector<uint32_t> position;
        Ref<Feature> feature;
    };

    // The features of the list that stand under root, each once, in the order asked.
    static std::vector<Entry> ordered(Feature* root, const std::vector<Feature*>& features, Order order);
    // The list positions from root down to feature; false when feature is not under root.
    static bool positionOf(Feature* root, Feature* feature, std::vector<uint32_t>& position);
    static bool before(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Order order);

    std::vector<std::vector<Feature*>> m_levels;
};

} // namespace tavui
