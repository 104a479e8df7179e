// The retirement notices a proxy places with other objects: on its engine object (the proxy retires
// when the object ends), on its parent proxy (the child retires with its parent) and on the children
// listed in its collections (a child leaves the collection when it retires).
#pragma once

#include "script/IScriptableObject.h"

namespace tavui {

class CxsObjectProxy;
class CxsElementCollection;

class CObitRequest : public IObitRequest {
public:
    CObitRequest(CxsObjectProxy* owner, IObitSource* target) : m_owner(owner), m_target(target) {}
    virtual ~CObitRequest() = default;

    // From the target at its end: forget the request on the owner's side, act, and delete it.
    void retired() override;
    // From the owner when it ends first: withdraw from the target and delete without acting.
    void cancel();

protected:
    virtual void act() = 0;

    CxsObjectProxy* m_owner;
    IObitSource* m_target;
};

// The engine object ended: the owner retires.
class CPartnerObitRequest final : public CObitRequest {
public:
    using CObitRequest::CObitRequest;

protected:
    void act() override;
};

// The parent proxy retired: the owner, its child, retires too.
class CParentObitRequest final : public CObitRequest {
public:
    using CObitRequest::CObitRequest;

protected:
    void act() override;
};

// A child listed in one of the owner's collections retired: it leaves the collection.
class CElementObitRequest final : public CObitRequest {
public:
    CElementObitRequest(CxsObjectProxy* owner, CxsObjectProxy* child, CxsElementCollection* collection);

protected:
    void act() override;

private:
    CxsObjectProxy* m_child;
    CxsElementCollection* m_collection;
};

} // namespace tavui
