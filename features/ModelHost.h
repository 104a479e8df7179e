// What the feature model needs of the engine context that holds it. The model sits below the context:
// a feature reaches the host's resolvers, the open transaction level and the bookkeeping of the level's
// change records through this interface alone, which the context implements.
#pragma once

#include <cstdint>

#include <tavui/host.h>

namespace tavui {

class Feature;
class TransactionRecords;

// The phase of a transaction that the context is running. Evaluation runs apply, listeners and
// script events in this order; undoing runs its own pass and then the evaluation.
enum TransactionPhase : int32_t {
    kPhaseOpen = 0,
    kPhaseListeners = 1,
    kPhaseApply = 2,
    kPhaseScriptEvents = 3,
    kPhaseUndo = 4,
    kPhaseClose = 5,
};

class ModelHost {
public:
    // The context as the host knows it (what a feature's context operation answers).
    virtual iContext* hostContext() = 0;
    // Runs the request through the host's resolvers; 0 when one of them dealt with it.
    virtual int32_t resolve(PropertyRequest* request) = 0;
    // A "Config" feature of the value type answered by the host for the kind, with one reference for
    // the caller; null when no resolver answered.
    virtual Feature* getConfig(TavConfigKind kind, int32_t valueType) = 0;
    // The open transaction level (-1: none) and the phase the context is running.
    virtual int32_t transactionLevel() const = 0;
    virtual TransactionPhase transactionPhase() const = 0;
    // The features of the model that hold a change record, per level.
    virtual TransactionRecords& transactionRecords() = 0;

protected:
    ~ModelHost() = default;
};

} // namespace tavui
