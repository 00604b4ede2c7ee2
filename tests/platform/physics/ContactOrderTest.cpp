// Collisions and triggers found in the same step are delivered in the order
// their colliders were created, the earlier side of a pair first, whatever
// addresses the allocator handed out.
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Collision.h"

namespace {

using Events = std::vector<std::string>;

// Appends "Listener Phase Other" to a log shared by every listener in the scene.
class OrderLog : public Component {
    FRONTLINE_COMPONENT(OrderLog, Component)
public:
    Events* log = nullptr;

    void OnCollisionEnter(const Collision& c) override { Add("Enter", c.object->name); }
    void OnCollisionExit(const Collision& c) override { Add("Exit", c.object->name); }
    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other.object().name); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other.object().name); }

private:
    void Add(const char* phase, const std::string& other) {
        log->push_back(object().name + " " + phase + " " + other);
    }
};

// How the heap is churned while the bodies are made, so their components'
// addresses do not follow the order they were created in.
enum class Churn {
    None,         // one after another, nothing in between
    ReuseFreed,   // decoys made and freed first: the bodies take their memory back, newest first
    Interleaved,  // a decoy before each body, every other one freed at once
};

constexpr int BODIES = 6;
// Spread out of creation order, so neither position nor broadphase order is creation order.
constexpr float X[BODIES] = {4, -6, 0, 8, -2, -10};

class ContactOrderTest : public PhysicsTest, public ::testing::WithParamInterface<Churn> {
protected:
    void Decoy() {
        Object& o = scene().CreateObject("Decoy");
        o.transform().SetPosition({0, -100, 0});
        o.AddComponent<BoxCollider>();
        o.AddComponent<Rigidbody>()->isKinematic = true;
        decoys_.push_back(&o);
    }
    void BeforeBody(int i) {
        if (GetParam() == Churn::ReuseFreed && i == 0) {
            for (int k = 0; k < 3 * BODIES; ++k) Decoy();
            for (Object* o : decoys_) scene().DestroyImmediate(*o);
            decoys_.clear();
        } else if (GetParam() == Churn::Interleaved) {
            Decoy();
            if (i % 2 == 1) {
                scene().DestroyImmediate(*decoys_.back());
                decoys_.pop_back();
            }
        }
    }
    void Listen(Object& o) { o.AddComponent<OrderLog>()->log = &log_; }
    static std::string Name(const char* stem, int i) { return stem + std::to_string(i); }
    // What each pair of `first` and a body says, the bodies in creation order,
    // `first` (made before them) first within each pair.
    static Events InCreationOrder(const std::string& first, const std::string& phase, const char* stem) {
        Events out;
        for (int i = 0; i < BODIES; ++i) {
            out.push_back(first + " " + phase + " " + Name(stem, i));
            out.push_back(Name(stem, i) + " " + phase + " " + first);
        }
        return out;
    }

    Events log_;
    std::vector<Object*> decoys_;
};

}  // namespace

TEST_P(ContactOrderTest, CollisionsArriveInCreationOrder) {
    Listen(Ground());
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < BODIES; ++i) {
        BeforeBody(i);
        crates.push_back(&BodyBox({X[i], 1.0f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, Name("Crate", i).c_str()));
        Listen(crates.back()->object());
    }
    // Identical crates from the same height land in the same step.
    for (int f = 0; f < 120 && log_.empty(); ++f) Frames(1);
    EXPECT_EQ(log_, InCreationOrder("Ground", "Enter", "Crate"));

    log_.clear();
    for (Rigidbody* rb : crates) {
        rb->SetPosition(rb->position() + Vec3(0, 5, 0));
        rb->useGravity = false;
        rb->SetVelocity({0, 0, 0});
    }
    Frames(3);
    EXPECT_EQ(log_, InCreationOrder("Ground", "Exit", "Crate"));
}

TEST_P(ContactOrderTest, TriggersReportInCreationOrder) {
    Object& zone = StaticBox({0, 0, 5}, {30, 2, 2}, 0, "Zone");
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    Listen(zone);
    std::vector<Rigidbody*> movers;
    for (int i = 0; i < BODIES; ++i) {
        BeforeBody(i);
        movers.push_back(&BodyBox({X[i], 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, Name("Mover", i).c_str()));
        movers.back()->isKinematic = true;
        // Two triggers overlapping report once, from the one made first.
        movers.back()->GetComponent<BoxCollider>()->isTrigger = i % 2 == 1;
        Listen(movers.back()->object());
    }
    Frames(1);
    // All step into the zone at once, then all leave at once.
    for (int i = 0; i < BODIES; ++i) movers[i]->MovePosition({X[i], 0, 5});
    Frames(1);
    EXPECT_EQ(log_, InCreationOrder("Zone", "TriggerEnter", "Mover"));

    log_.clear();
    for (int i = 0; i < BODIES; ++i) movers[i]->MovePosition({X[i], 0, 0});
    Frames(1);
    EXPECT_EQ(log_, InCreationOrder("Zone", "TriggerExit", "Mover"));
}

std::string ChurnName(const ::testing::TestParamInfo<Churn>& info) {
    switch (info.param) {
        case Churn::None:
            return "None";
        case Churn::ReuseFreed:
            return "ReuseFreed";
        case Churn::Interleaved:
            return "Interleaved";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Churn, ContactOrderTest,
                         ::testing::Values(Churn::None, Churn::ReuseFreed, Churn::Interleaved), ChurnName);
