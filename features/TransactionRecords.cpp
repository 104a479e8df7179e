#include "features/TransactionRecords.h"

#include <algorithm>

#include "features/Feature.h"

namespace tavui {

TransactionRecords::~TransactionRecords() {
    clear();
}

void TransactionRecords::note(Feature* feature, int32_t level) {
    if (!feature || level < 0) {
        return;
    }
    if (static_cast<size_t>(level) >= m_levels.size()) {
        m_levels.resize(static_cast<size_t>(level) + 1);
    }
    m_levels[static_cast<size_t>(level)].push_back(feature);
    feature->m_notedIn = this;
}

void TransactionRecords::forget(Feature* feature) {
    for (std::vector<Feature*>& features : m_levels) {
        features.erase(std::remove(features.begin(), features.end(), feature), features.end());
    }
    if (feature->m_notedIn == this) {
        feature->m_notedIn = nullptr;
    }
}

void TransactionRecords::clear() {
    for (std::vector<Feature*>& features : m_levels) {
        for (Feature* feature : features) {
            if (feature->m_notedIn == this) {
                feature->m_notedIn = nullptr;
            }
        }
    }
    m_levels.clear();
}

bool TransactionRecords::positionOf(Feature* root, Feature* feature, std::vector<uint32_t>& position) {
    position.clear();
    Feature* f = feature;
    for (; f->rawParent(); f = f->rawParent()) {
        // A copy that names a parent without being in its list is not part of the tree.
        if (f->m_stray) {
            return false;
        }
        position.push_back(f->indexInParent());
    }
    std::reverse(position.begin(), position.end());
    return f == root;
}

bool TransactionRecords::before(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Order order) {
    switch (order) {
    case Order::kPreOrder:
        return a < b;
    case Order::kReversePreOrder:
        return b < a;
    case Order::kChildrenFirst: {
        auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        if (ai != a.end() && bi != b.end()) {
            return *ai < *bi;
        }
        // One stands above the other: the one further down comes first.
        return a.size() > b.size();
    }
    }
    return false;
}

std::vector<TransactionRecords::Entry> TransactionRecords::ordered(Feature* root, const std::vector<Feature*>& features,
                                                                   Order order) {
    std::vector<Entry> entries;
    entries.reserve(features.size());
    std::vector<uint32_t> position;
    for (Feature* feature : features) {
        if (positionOf(root, feature, position)) {
            entries.push_back({position, Ref<Feature>(feature)});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [order](const Entry& a, const Entry& b) { return before(a.position, b.position, order); });
    // A feature noted twice stands twice at the same position.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.feature == b.feature; }),
                  entries.end());
    return entries;
}

int32_t TransactionRecords::runPass(Feature* root, int32_t level, TransactionPhase pass) {
    int32_t failed = 0;
    if (!root || level < 0 || static_cast<size_t>(level) >= m_levels.size()) {
        return failed;
    }
    const size_t at = static_cast<size_t>(level);
    Order order = pass == kPhaseUndo ? Order::kReversePreOrder : Order::kPreOrder;
    std::vector<Entry> walk = ordered(root, m_levels[at], order);
    size_t known = m_levels[at].size();
    for (size_t i = 0; i < walk.size(); ++i) {
        Ref<Feature> current = std::move(walk[i].feature);
        if (current->transactionPass(level, pass) != 0) {
            ++failed;
        }
        if (at >= m_levels.size() || m_levels[at].size() == known) {
            continue;
        }
        // The pass made records of further features (a listener changed a value) or ended some. The
        // rest of the walk is ordered again from the tree as it is now, and goes on after the current
        // feature's place.
        known = m_levels[at].size();
        std::vector<uint32_t> here;
        if (!positionOf(root, current.get(), here)) {
            continue;
        }
        std::vector<Entry> rest = ordered(root, m_levels[at], order);
        rest.erase(std::remove_if(rest.begin(), rest.end(),
                                  [&](const Entry& e) { return !before(here, e.position, order); }),
                   rest.end());
        walk = std::move(rest);
        i = static_cast<size_t>(-1);
    }
    return failed;
}

void TransactionRecords::close(Feature* root, int32_t level) {
    if (!root || level < 0 || static_cast<size_t>(level) >= m_levels.size()) {
        return;
    }
    // The level's list empties; a record relabelled to the enclosing level is noted there again.
    std::vector<Feature*> noted;
    noted.swap(m_levels[static_cast<size_t>(level)]);
    std::vector<Entry> walk = ordered(root, noted, Order::kChildrenFirst);
    // A feature outside the tree is not closed, as no walk of the tree would reach it; it leaves the
    // bookkeeping, which notes its records again if it is put back into the tree.
    std::vector<uint32_t> position;
    for (Feature* feature : noted) {
        if (feature->m_notedIn == this && !positionOf(root, feature, position)) {
            forget(feature);
        }
    }
    for (Entry& entry : walk) {
        Feature* feature = entry.feature.get();
        bool deleted = feature->closeOwnRecord(level);
        if (deleted && feature->rawParent()) {
            feature->rawParent()->removeDeletedChild(feature);
        }
        // A feature without records is in no level's list any more.
        if (feature->recordCount() == 0 && feature->m_notedIn == this) {
            feature->m_notedIn = nullptr;
        }
        entry.feature.reset();
    }
    while (!m_levels.empty() && m_levels.back().empty()) {
        m_levels.pop_back();
    }
}

} // namespace tavui
