// PhysicsWorld: collision and trigger notifications, found after the step and
// then delivered. Pairs go out in the order their colliders registered with the
// world (ColliderRecord::seq), the first-registered side first, so the order
// components hear them in never depends on where the allocator put anything.
#include <algorithm>
#include <functional>

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

using namespace physics_detail;

namespace {

enum class Phase { Enter, Stay, Exit };

// The collider a dynamics-world object's contact point belongs to (a body's
// compound child by its index); null for what has none.
ColliderRecord* Resolve(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == KIND_STATIC) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != KIND_BODY) return nullptr;
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (index >= 0 && static_cast<size_t>(index) < b->children.size())
        return b->children[static_cast<size_t>(index)];
    return b->children.front();
}

btVector3 PreStepVelocity(const ColliderRecord& r, const btVector3& point) {
    if (!r.body || !r.body->body) return btVector3(0, 0, 0);
    const BodyRecord& b = *r.body;
    return b.preLinear + b.preAngular.cross(point - b.body->getCenterOfMassPosition());
}

// Two colliders touching after the step, with the contact points between them.
struct Touch {
    ColliderRecord* a = nullptr;  // registered first
    ColliderRecord* b = nullptr;
    std::vector<std::pair<const btManifoldPoint*, bool>> points;  // point, whether a is body0's side
};
using Touches = std::map<ContactKey, Touch>;

// Every pair of colliders within 1 cm of each other after the step, from Bullet's manifolds.
Touches GatherTouches(btCollisionDispatcher& dispatcher) {
    Touches now;
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > 0.01f) continue;
            ColliderRecord* c0 = Resolve(m->getBody0(), p.m_index0);
            ColliderRecord* c1 = Resolve(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool order = c0->seq < c1->seq;
            Touch& t = now[order ? ContactKey{c0->seq, c1->seq} : ContactKey{c1->seq, c0->seq}];
            t.a = order ? c0 : c1;
            t.b = order ? c1 : c0;
            t.points.emplace_back(&p, order);
        }
    }
    return now;
}

// Neither moving nor able to: a known contact between two of these is not reported again.
bool Resting(const ColliderRecord& r) {
    return !r.body || !r.body->body->isActive() || r.body->kinematic;
}

struct CollisionEvent {
    Phase phase;
    Ref<Collider> self, other;
    Ref<Rigidbody> selfBody, otherBody;
    Collision collision;
};

// The contact points as `self` sees them (normals toward self), the impulse on
// it, and the speed of impact before the step resolved it.
void FillContacts(Collision& c, const ColliderRecord& self, const ColliderRecord& other, const Touch& touch,
                  bool selfIsA) {
    btVector3 impulse(0, 0, 0);
    for (auto [p, aIsBody0] : touch.points) {
        bool selfIsBody0 = aIsBody0 == selfIsA;
        btVector3 n = selfIsBody0 ? p->m_normalWorldOnB : -p->m_normalWorldOnB;
        btVector3 point = (p->getPositionWorldOnA() + p->getPositionWorldOnB()) * 0.5f;
        c.contacts.push_back({ToVec(point), ToVec(n), p->getDistance(), self.collider, other.collider});
        impulse += n * p->getAppliedImpulse();
    }
    c.impulse = ToVec(impulse);
    btVector3 first = ToBt(c.contacts.front().point);
    c.relativeVelocity = ToVec(PreStepVelocity(other, first) - PreStepVelocity(self, first));
}

// What `self` hears about `other`; `touch` is null for an exit.
CollisionEvent MakeEvent(Phase phase, const ColliderRecord& self, const ColliderRecord& other,
                         const Touch* touch, bool selfIsA) {
    CollisionEvent e;
    e.phase = phase;
    e.self = Ref<Collider>(self.collider);
    e.other = Ref<Collider>(other.collider);
    e.selfBody = Ref<Rigidbody>(self.body ? self.body->rb : nullptr);
    e.otherBody = Ref<Rigidbody>(other.body ? other.body->rb : nullptr);
    Collision& c = e.collision;
    c.collider = other.collider;
    c.rigidbody = other.body ? other.body->rb : nullptr;
    c.object = &other.collider->object();
    if (touch) FillContacts(c, self, other, *touch, selfIsA);
    return e;
}

// Both sides of a pair, the first-registered one first.
void AddPair(std::vector<CollisionEvent>& events, Phase phase, const ColliderRecord& a,
             const ColliderRecord& b, const Touch* touch) {
    events.push_back(MakeEvent(phase, a, b, touch, true));
    events.push_back(MakeEvent(phase, b, a, touch, false));
}

// Every enabled component on the collider's object, and on its body's object when that is another one.
void ForEachReceiver(Collider& c, Rigidbody* body, const std::function<void(Component&)>& fn) {
    std::vector<Ref<Component>> targets;
    for (const auto& comp : c.object().Components()) targets.emplace_back(comp.get());
    if (body && &body->object() != &c.object())
        for (const auto& comp : body->object().Components()) targets.emplace_back(comp.get());
    for (Ref<Component>& t : targets)
        if (Component* comp = t.Get(); comp && comp->IsActiveAndEnabled()) fn(*comp);
}

// Handlers may destroy anything: each event checks its colliders are still there.
void Deliver(const std::vector<CollisionEvent>& events) {
    for (const CollisionEvent& e : events) {
        Collider* self = e.self.Get();
        if (!self || !e.other) continue;
        ForEachReceiver(*self, e.selfBody.Get(), [&](Component& comp) {
            if (e.phase == Phase::Enter)
                comp.OnCollisionEnter(e.collision);
            else if (e.phase == Phase::Stay)
                comp.OnCollisionStay(e.collision);
            else
                comp.OnCollisionExit(e.collision);
        });
    }
}

struct TriggerEvent {
    Phase phase;
    Ref<Collider> trigger, other;
};

// What trigger `t` reports now, in registration order: colliders of other bodies,
// and static ones only when the trigger has a body. Of two triggers, the one
// registered first reports the pair.
std::vector<Ref<Collider>> Inside(PhysicsWorld& world, const ColliderRecord& t) {
    std::vector<Collider*> found;
    QueryFilter f;
    f.triggers = true;
    world.Overlap(*t.shape, t.queryObject->getWorldTransform(), f, found);
    std::vector<const ColliderRecord*> inside;
    for (Collider* c : found) {
        const ColliderRecord* o = PhysicsWorld::Record(*c);
        if (!o || o == &t) continue;
        if (o->body && o->body == t.body) continue;
        if (!t.body && !o->body) continue;           // two static pieces never report
        if (o->trigger && o->seq < t.seq) continue;  // the pair reports once
        inside.push_back(o);
    }
    std::sort(inside.begin(), inside.end(),
              [](const ColliderRecord* x, const ColliderRecord* y) { return x->seq < y->seq; });
    std::vector<Ref<Collider>> current;
    current.reserve(inside.size());
    for (const ColliderRecord* o : inside) current.emplace_back(o->collider);
    return current;
}

void DeliverTrigger(Component& comp, Phase phase, Collider& other) {
    if (phase == Phase::Enter)
        comp.OnTriggerEnter(other);
    else if (phase == Phase::Stay)
        comp.OnTriggerStay(other);
    else
        comp.OnTriggerExit(other);
}

// The trigger's side hears first, then the other's; either may be destroyed in between.
void Deliver(const std::vector<TriggerEvent>& events) {
    for (const TriggerEvent& e : events) {
        Collider* trigger = e.trigger.Get();
        Collider* other = e.other.Get();
        if (!trigger || !other) continue;
        ForEachReceiver(*trigger, trigger->AttachedRigidbody(),
                        [&](Component& comp) { DeliverTrigger(comp, e.phase, *e.other.Get()); });
        trigger = e.trigger.Get();
        other = e.other.Get();
        if (!trigger || !other) continue;
        ForEachReceiver(*other, other->AttachedRigidbody(),
                        [&](Component& comp) { DeliverTrigger(comp, e.phase, *e.trigger.Get()); });
    }
}

}  // namespace

// Enter and stay for the pairs touching now, then exit for the pairs that were
// touching and are not; each list in pair order. All are found before any is delivered.
void PhysicsWorld::Notify() {
    Touches now = GatherTouches(*dispatcher_);
    if (now.empty() && contacts_.empty()) return;
    std::vector<CollisionEvent> events;
    for (const auto& [key, touch] : now) {
        bool known = contacts_.count(key) != 0;
        if (known && Resting(*touch.a) && Resting(*touch.b)) continue;
        AddPair(events, known ? Phase::Stay : Phase::Enter, *touch.a, *touch.b, &touch);
    }
    for (const auto& [key, state] : contacts_) {
        if (now.count(key)) continue;
        Collider* a = state.a.Get();
        Collider* b = state.b.Get();
        ColliderRecord* ra = a ? Record(*a) : nullptr;
        ColliderRecord* rb = b ? Record(*b) : nullptr;
        if (!ra || !rb) continue;
        AddPair(events, Phase::Exit, *ra, *rb, nullptr);
    }
    contacts_.clear();
    for (const auto& [key, touch] : now)
        contacts_[key] = {Ref<Collider>(touch.a->collider), Ref<Collider>(touch.b->collider)};
    Deliver(events);
}

// Triggers in registration order, each with what entered, stayed or left since the last step.
void PhysicsWorld::NotifyTriggers() {
    if (triggers_.empty()) return;
    std::vector<TriggerEvent> events;
    for (ColliderRecord* t : triggers_) {
        if (!t->queryObject || !t->inQueryWorld) continue;
        std::vector<Ref<Collider>> current = Inside(*this, *t);
        for (const Ref<Collider>& c : current) {
            bool was = std::find(t->overlaps.begin(), t->overlaps.end(), c) != t->overlaps.end();
            events.push_back({was ? Phase::Stay : Phase::Enter, Ref<Collider>(t->collider), c});
        }
        for (const Ref<Collider>& c : t->overlaps)
            if (c && std::find(current.begin(), current.end(), c) == current.end())
                events.push_back({Phase::Exit, Ref<Collider>(t->collider), c});
        t->overlaps = std::move(current);
    }
    Deliver(events);
}
