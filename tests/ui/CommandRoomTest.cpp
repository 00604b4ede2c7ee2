// The command room: the level map's strips, the camera that glides between
// viewpoints and leans towards the pointer, the explanations of a drop-down's
// choices, and the room itself reached from the main menu.
#include "GameTest.h"
#include "TempFolder.h"
#include "environment/CameraPosition.h"
#include "environment/LevelMiniature.h"
#include "match/GameManager.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "ui/CommandMap.h"
#include "ui/CommandMapData.h"
#include "ui/CommandRoomCamera.h"
#include "ui/DropdownExplanation.h"
#include "ui/OptionsUi.h"

namespace {
// Slack for float rounding, a tenth of a millimetre on positions in metres. Checks made during a
// glide use wider values.
constexpr float EPS = 1e-4f;

// Compares axis by axis, so `eps` bounds each coordinate and not the distance. A failure is
// reported at a line in here, the same for all callers, so `what` has to tell the calls apart.
void ExpectNear(const Vec3& a, const Vec3& b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

class CommandRoomTest : public GameTest {
protected:
    // The screen's state is static and outlives one test's engine, so it is reset on the way in
    // and again on the way out.
    CommandRoomTest() { Screen::Reset(); }
    ~CommandRoomTest() override { Screen::Reset(); }

    LevelMiniature* Miniature(const char* name, Vec3 at) {
        Object& o = scene().CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<LevelMiniature>();
    }
    // A map of `nodes` joined by `joins` (index pairs), drawn by a holder at `holderAt`.
    const MeshData& BuildMap(const std::vector<Vec3>& nodes, const std::vector<std::pair<int, int>>& joins,
                             Vec3 holderAt = {0, 0, 0}) {
        // Kept in the order of `nodes`, so that the index pairs in `joins` can be turned into
        // references below.
        std::vector<LevelMiniature*> made;
        for (size_t i = 0; i < nodes.size(); ++i)
            made.push_back(Miniature(("Level" + std::to_string(i)).c_str(), nodes[i]));
        // Made after the miniatures, because the data collects the scene's levels as soon as the
        // component is added.
        auto* data = scene().CreateObject("CommandMapData").AddComponent<CommandMapData>();
        // The indices are not checked, so a join may name only nodes that were passed in. The
        // order of the joins is the order of the strips in the mesh: join 1 owns vertices 4 to 7.
        for (auto [a, b] : joins)
            data->levelConnections.push_back({Ref<LevelMiniature>(made[a]), Ref<LevelMiniature>(made[b])});
        Object& holder = scene().CreateObject("CommandMap");
        holder.transform().SetPosition(holderAt);
        holder.AddComponent<MeshRenderer>();
        map_ = holder.AddComponent<CommandMap>();
        // The joins were filled in after the data component was added, so the mesh is looked up
        // only once a frame has run.
        Frames(1);
        const MeshData* mesh = MeshLibrary::Find(holder.GetComponent<MeshRenderer>()->mesh);
        EXPECT_NE(mesh, nullptr);
        EXPECT_EQ(holder.GetComponent<MeshRenderer>()->mesh, map_->MeshName());
        // A fatal ASSERT cannot be used in a function that returns a value. A missing mesh is
        // therefore recorded as a failure, and the caller gets this empty one; being static, it
        // stays valid after the return.
        static const MeshData empty;
        return mesh ? *mesh : empty;
    }

    CommandMap* map_ = nullptr;
};
}  // namespace

TEST_F(CommandRoomTest, AStripRunsFromNodeEdgeToNodeEdgeFlatAndFacingUp) {
    // Nodes 1 m apart with the defaults: 0.9 m long, 0.02 m wide.
    struct Case {
        const char* what;
        Vec3 holderAt;
    } cases[] = {{"holder at the origin", {0, 0, 0}}, {"holder moved away", {10, 2, -3}}};
    for (const Case& c : cases) {
        // Clears the nodes and map of the case before, so the new map data cannot collect old
        // miniatures as well.
        engine.scenes.ResetToEmpty();
        const MeshData& mesh = BuildMap({{0, 1, 0}, {1, 1, 0}}, {{0, 1}}, c.holderAt);
        // Fatal, because the loop below reads four positions by index.
        ASSERT_EQ(mesh.VertexCount(), 4u) << c.what;
        // The ends are pulled in by 0.05 from the nodes at x = 0 and x = 1, which leaves 0.9 of
        // length, and the sides lie 0.01 either way of z = 0. The corners go round the strip: both
        // at the start, then both at the end.
        const Vec3 world[] = {{0.05f, 1, -0.01f}, {0.05f, 1, 0.01f}, {0.95f, 1, 0.01f}, {0.95f, 1, -0.01f}};
        // Vertices are stored relative to the holder. It is neither turned nor scaled, so adding
        // its position gives world space: with the holder at (10, 2, -3) the first vertex is
        // stored as (-9.95, -1, 2.99).
        for (int i = 0; i < 4; ++i) ExpectNear(mesh.positions[i] + c.holderAt, world[i], EPS, c.what);
        // Two triangles share the diagonal from 0 to 2. The order matters as well as the set: (p1
        // - p0) × (p2 - p0) points along +y, the same way as the normals.
        EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0})) << c.what;
        EXPECT_NEAR(math::Distance(mesh.positions[1], mesh.positions[2]), 0.9f, EPS) << c.what;
        EXPECT_NEAR(math::Distance(mesh.positions[0], mesh.positions[1]), 0.02f, EPS) << c.what;
        for (const Vec3& n : mesh.normals) EXPECT_GT(n.y, 0.99f) << c.what << ": seen from above";
    }
}

TEST_F(CommandRoomTest, EveryConnectionIsItsOwnStripAndNoneGivesAnEmptyMesh) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> joins;
        // A second strip repeats the pattern of the first with 4 added, since strips share no
        // vertices even where they meet at a level.
        std::vector<uint32_t> indices;
    } cases[] = {
        {"none", {}, {}},
        {"two sharing a level", {{0, 1}, {1, 2}}, {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}},
    };
    // The case with two strips has to stay last: the checks after the loop read the map it leaves
    // behind.
    for (const Case& c : cases) {
        engine.scenes.ResetToEmpty();
        const MeshData& mesh = BuildMap({{0, 0, 0}, {0, 0, 2}, {3, 0, 2}}, c.joins);
        EXPECT_EQ(mesh.VertexCount(), c.joins.size() * 4) << c.what;
        EXPECT_EQ(mesh.indices, c.indices) << c.what;
    }
    // The second strip of the shared pair runs along +x from (0, 0, 2) to (3, 0, 2).
    const MeshData& mesh = *MeshLibrary::Find(map_->MeshName());
    // Its side vector is (d × up) × width = (0, 0, 0.01): start - s first, end + s third.
    ExpectNear(mesh.positions[4], {0.05f, 0, 1.99f}, EPS, "start of the second strip");
    // Vertex 6 is the third corner of the second strip (4 + 2): x is 3 - 0.05 and z is 2 + 0.01.
    ExpectNear(mesh.positions[6], {2.95f, 0, 2.01f}, EPS, "end of the second strip");
}

TEST_F(CommandRoomTest, TheMapDataFindsEveryLevelMiniatureOfTheScene) {
    Miniature("A", {0, 0, 0});
    Object& hidden = scene().CreateObject("B");
    hidden.AddComponent<LevelMiniature>();
    // Switched off before the data is created, so the count of 2 below proves that the search
    // takes in inactive objects.
    hidden.SetActive(false);
    auto* data = scene().CreateObject("CommandMapData").AddComponent<CommandMapData>();
    EXPECT_EQ(data->levels.size(), 2u);
}

namespace {
// Sets up three viewpoints and a camera that moves between them. The viewpoints differ in
// position, angles and turn ranges, so a camera standing at the wrong one fails the checks.
class CommandRoomCameraTest : public CommandRoomTest {
protected:
    CommandRoomCameraTest() {
        room_ = View("Room", {0, 1.7f, -4}, {10, 0, 0}, 80, 20);
        map_ = View("Map", {0, 2.5f, 2}, {50, 0, 0}, 20, 10);
        economy_ = View("Economy", {3, 1.8f, 0}, {30, 90, 0}, 40, 10);
        // Fields are set before it wakes, as the content loader does.
        Object& o = scene().CreateObject("RoomCamera");
        o.SetActive(false);
        // Nothing here sets the `camera` reference of the CommandRoomCamera. It is expected to be
        // filled by the time the test body starts.
        o.AddComponent<Camera>();
        cam_ = o.AddComponent<CommandRoomCamera>();
        cam_->defaultCameraPosition = Ref<CameraPosition>(room_);
        cam_->commandMapCameraPosition = Ref<CameraPosition>(map_);
        cam_->economyTableCameraPosition = Ref<CameraPosition>(economy_);
        o.SetActive(true);
        // With the pointer in the middle there is no lean, so the rotation can be compared with
        // the bare angles of a viewpoint.
        Centre();
    }
    CameraPosition* View(const char* name, Vec3 at, Vec3 euler, float h, float v) {
        Object& o = scene().CreateObject(name);
        o.transform().SetPositionAndRotation(at, math::Euler(euler));
        auto* p = o.AddComponent<CameraPosition>();
        // The full range in degrees, of which the lean uses up to half to each side: 80 allows 40
        // left and 40 right.
        p->turnHorizontal = h;
        p->turnVertical = v;
        return p;
    }
    void Centre() { Input::SetMousePosition({Screen::Width() / 2.0f, Screen::Height() / 2.0f}); }
    // Holds the key for exactly one frame. The release comes after that frame and is first seen by
    // the next one stepped.
    void Press(Key key) {
        HoldKey(key);
        InputFrames(1);
        HoldKey(key, false);
    }
    Transform& Placed() { return cam_->camera.Get()->transform(); }
    // One angle in degrees between two rotations, so different Euler triples that describe the
    // same rotation still compare as equal.
    float AngleTo(const Vec3& euler) { return math::Angle(Placed().Rotation(), math::Euler(euler)); }

    // Plain pointers to components that belong to the scene. This `map_` is a viewpoint and hides
    // the CommandMap pointer of the same name in the base class.
    CameraPosition *room_, *map_, *economy_;
    CommandRoomCamera* cam_;
};
}  // namespace

TEST_F(CommandRoomCameraTest, StandsAtTheRoomViewpointAndLeansTowardsThePointer) {
    ASSERT_NE(cam_->camera.Get(), nullptr);
    EXPECT_EQ(cam_->cameraPosition.Get(), room_);
    InputFrames(1);
    ExpectNear(Placed().Position(), {0, 1.7f, -4}, EPS, "at the room viewpoint");
    EXPECT_LT(AngleTo({10, 0, 0}), 0.05f);

    // The pointer in the top right corner: the lean takes 5 × frame time of
    // what is left each frame, up to half of each turn range.
    Input::SetMousePosition({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    // One frame of 1/60 s takes 5/60 of the 0.5 still to go, which is about 0.042.
    InputFrames(1);
    EXPECT_NEAR(cam_->rotationOffset.x, 0.5f * 5.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(cam_->rotationOffset.y, 0.5f * 5.0f / 60.0f, 1e-4f);
    // Each frame leaves 11/12 of the remaining distance, so after 300 frames nothing measurable is
    // left.
    InputFrames(300);
    EXPECT_NEAR(cam_->rotationOffset.x, 0.5f, 1e-3f);
    // Up (smaller pitch) and to the right by half of each range.
    EXPECT_LT(AngleTo({10 - 20 * 0.5f, 80 * 0.5f, 0}), 0.1f);

    // A pointer off the screen counts as its edge.
    Input::SetMousePosition({-500, -500});
    // Long enough to swing from one extreme to the other. Without the limit at the edge, the
    // offsets would settle beyond -0.5.
    InputFrames(300);
    EXPECT_NEAR(cam_->rotationOffset.x, -0.5f, 1e-3f);
    EXPECT_NEAR(cam_->rotationOffset.y, -0.5f, 1e-3f);
}

TEST_F(CommandRoomCameraTest, KeysGlideToEachViewpointWithASmoothStepInHalfASecond) {
    struct Case {
        Key key;
        CameraPosition* to;
        Vec3 euler;
    } cases[] = {{Key::W, map_, {50, 0, 0}}, {Key::D, economy_, {30, 90, 0}}, {Key::S, room_, {10, 0, 0}}};
    // Puts the camera at the room viewpoint before the first `from` is read.
    InputFrames(1);
    // The cases form a chain: each glide starts where the one before arrived, so changing their
    // order changes the routes tested.
    for (const Case& c : cases) {
        const Vec3 from = Placed().Position();
        Press(c.key);  // the glide starts in this frame
        EXPECT_EQ(cam_->cameraPosition.Get(), c.to);
        // A fifth of the way in time (6 frames) is 3k² - 2k³ = 0.104 of the way in space.
        InputFrames(6);
        // Tells the smooth step from an even glide, which would be 0.2 of the way by now: on the
        // first leg that is about 0.58 m further along z, far outside the tolerance.
        ExpectNear(Placed().Position(), math::Lerp(from, c.to->transform().Position(), 0.104f), 0.01f,
                   "a fifth in");
        // Makes 36 frames, or 0.6 s, since the glide began, which is past its end at 0.5 s.
        InputFrames(30);
        ExpectNear(Placed().Position(), c.to->transform().Position(), EPS, "arrived");
        EXPECT_LT(AngleTo(c.euler), 0.05f);
    }
}

TEST_F(CommandRoomCameraTest, ASecondKeyDuringAGlideStartsFromTheFirstKeysViewpoint) {
    InputFrames(1);
    Press(Key::W);
    // A third of the time gives 3/9 - 2/27 = 0.26 of the way, about 1.6 m from the room viewpoint,
    // so the camera is clearly between the two.
    InputFrames(10);  // part of the way to the map table
    const Vec3 between = Placed().Position();
    ASSERT_GT(math::Distance(between, room_->transform().Position()), 0.1f);
    Press(Key::S);
    // The viewpoint being headed for becomes the start of the new glide, although the camera had
    // not reached it.
    EXPECT_EQ(cam_->previousCameraPosition.Get(), map_);
    // One frame into the new glide the smooth step has covered about 0.003 of 6 m, or 2 cm, which
    // is why 0.05 is allowed below.
    InputFrames(1);
    // Just after S the camera is at (near) the map table's viewpoint, not where the glide had got to.
    ExpectNear(Placed().Position(), map_->transform().Position(), 0.05f, "restarted from the map table");
    InputFrames(40);
    ExpectNear(Placed().Position(), room_->transform().Position(), EPS, "back in the room");
}

TEST_F(CommandRoomTest, AnExplanationIsShownExactlyWhileItsChoiceIsPicked) {
    Object& root = scene().CreateObject("Dropdown");
    auto* dropdown = root.AddComponent<Dropdown>();
    dropdown->options = {"a", "b", "c"};
    Object& panel = scene().CreateObject("Panel", &root);  // explanations may sit deeper down
    std::vector<Object*> shown;
    for (int i = 0; i < 3; ++i) {
        Object& o = scene().CreateObject("Explanation" + std::to_string(i), i == 2 ? &panel : &root);
        // Kept inactive until `item` is set, so the explanation does not wake with the wrong
        // number.
        o.SetActive(false);
        o.AddComponent<DropdownExplanation>()->item = i;
        o.SetActive(true);
        shown.push_back(&o);
    }
    // Checks all three objects each time, so a stale explanation left showing fails just as a
    // missing one does.
    auto expectShown = [&](int which, const char* when) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shown[i]->ActiveSelf(), i == which) << when << ", item " << i;
    };
    // The reference was not set here: the explanation found its drop-down from below, past the
    // panel in between.
    EXPECT_EQ(shown[2]->GetComponent<DropdownExplanation>()->dropdown.Get(), dropdown);
    // All three were last switched on by hand, so items 1 and 2 being off shows that the
    // explanations hide themselves. No value has been set yet, and the drop-down starts at 0.
    expectShown(0, "at creation");
    dropdown->SetValue(2);
    expectShown(2, "after a change");
    dropdown->SetValue(1, false);
    expectShown(2, "a silent change is not heard");
    // Reads the drop-down's present value again. Code that sets a value silently has to call this,
    // or the old explanation stays up.
    DropdownExplanation::Refresh(*dropdown);
    expectShown(1, "after a refresh");
}

namespace {
class CommandRoomSceneTest : public CommandRoomTest {
protected:
    CommandRoomSceneTest() {
        // The current store is a static pointer to a member of this fixture. The destructor's body
        // clears it before the members are destroyed, so it does not outlast the store.
        SettingsStore::SetCurrent(&store);
        OptionsUi::Invalidate();
    }
    ~CommandRoomSceneTest() override {
        SettingsStore::SetCurrent(nullptr);
        OptionsUi::Invalidate();
    }
    // Has to be declared before the store, which takes its path. Members are destroyed in reverse,
    // so the folder is removed after the store is gone.
    TempFolder folder{"command_room"};
    SettingsStore store{folder.path().string()};
};
}  // namespace

TEST_F(CommandRoomSceneTest, TheMainMenuOpensTheRoomWhichStartsNoMatchAndEscapeGoesBack) {
    LoadScene("menu");
    Frame();
    Object* button = scene().Find("CommandRoomButton");
    ASSERT_NE(button, nullptr);
    Tap(*button);
    // The tap is followed by a frame before the scene's name is read, so that the change of scene
    // can take place.
    Frame();
    ASSERT_EQ(scene().Name(), "command_room");
    EXPECT_EQ(scene().BuildIndex(), -1) << "outside the build order";
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_FALSE(GameManager::instance->ingame);

    // The authored map: every miniature found, every join drawn as one strip.
    auto* data = scene().FindObjectOfType<CommandMapData>();
    auto* map = scene().FindObjectOfType<CommandMap>();
    // Fatal, since both pointers are dereferenced below.
    ASSERT_TRUE(data && map);
    EXPECT_EQ(data->levels.size(), 5u);
    const MeshData* mesh = MeshLibrary::Find(map->MeshName());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), data->levelConnections.size() * 4);
    // Four joins are the fewest that can link five levels; whether they do link them is not
    // checked.
    EXPECT_GE(data->levelConnections.size(), 4u);

    HoldKey(Key::Escape);
    Frame();
    // Released before the second frame, so the scene that comes up does not meet a held key.
    HoldKey(Key::Escape, false);
    Frame();
    EXPECT_EQ(scene().BuildIndex(), 1);
}

TEST_F(CommandRoomSceneTest, TheHelicopterControlsPageExplainsTheChosenScheme) {
    OptionsUi::Ensure();
    OptionsUi::Show();
    Frame();
    // Without an instance this gives null, so the ASSERT below reports it instead of the test
    // crashing.
    auto* dropdown = OptionsUi::instance ? OptionsUi::instance->helicopterType.Get() : nullptr;
    ASSERT_NE(dropdown, nullptr);
    std::vector<DropdownExplanation*> explanations;
    // `true` takes in inactive objects, which is needed because all but the chosen explanation are
    // switched off.
    dropdown->object().GetComponentsInChildren(explanations, true);
    ASSERT_EQ(explanations.size(), dropdown->options.size());
    for (int value = 0; value < static_cast<int>(explanations.size()); ++value) {
        // No frame is stepped before the check: the explanations are expected to change within
        // this call.
        dropdown->SetValue(value);
        for (DropdownExplanation* e : explanations)
            EXPECT_EQ(e->object().ActiveSelf(), e->item == value)
                << "scheme " << value << ", item " << e->item;
    }
}
