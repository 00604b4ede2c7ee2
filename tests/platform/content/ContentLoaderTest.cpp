/*
 * Feeds JSON text to the content loader and checks either the objects it builds or the message it
 * gives back. Template texts sit in a map that the engine's template library reads through a
 * callback, so a test fills the map first and then parses a text, asks the library for a name or
 * builds a scene. A template named inside another text takes the same path again, one load inside
 * the other. A single component with many kinds of field receives the values, and later tests push
 * nesting, copying and number ranges past the loader's limits.
 */
#include <string>

#include "TestEngine.h"
#include "platform/content/AssetPaths.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace {
enum class Mood { Calm, Angry };
}  // namespace
// The specialization cannot sit in the unnamed namespace; it belongs with the primary template, so
// that namespace is closed before it and opened again after.
template <>
struct EnumNames<Mood> {
    // Names follow the order of the enumerators, so position and value agree: Mood::Angry is 1 and
    // "Angry" is entry 1. A new enumerator needs its name at the same position and a larger array.
    static constexpr std::array<const char*, 2> names{"Calm", "Angry"};
};

namespace {
// Declaring its own fields lets this struct be written as a nested JSON object inside a component.
// A key left out keeps its default: {"damage": 35} leaves rounds at 30.
struct Settings {
    float damage = 10;
    int rounds = 30;
    static void DeclareFields(FieldTable<Settings>& f) {
        f.Add("damage", &Settings::damage).Add("rounds", &Settings::rounds);
    }
};

class Probe : public Component {
    FRONTLINE_COMPONENT(Probe, Component)
public:
    int count = 1;
    // The override test reads this default back from the copy that sets no speed, so changing it
    // means changing that test.
    float speed = 2;
    std::string label;
    Vec3 offset{0, 0, 0};
    Rgba tint;
    Mood mood = Mood::Calm;
    Settings settings;
    // References are written in JSON as object paths with '/' between names, and "." stands for
    // the object that holds the component.
    Ref<Object> target;
    // A reference to a component is also written as the path of its object. The loader looks for a
    // Probe there and reports an error when the object has none.
    Ref<Probe> other;
    std::vector<Ref<Probe>> peers;
    TemplateRef spawn;
    // The strings are the JSON keys. A key that is not declared here is an error rather than
    // ignored, which is how the misspelt "cuont" is caught below.
    static void DeclareFields(FieldTable<Probe>& f) {
        f.Add("count", &Probe::count)
            .Add("speed", &Probe::speed)
            .Add("label", &Probe::label)
            .Add("offset", &Probe::offset)
            .Add("tint", &Probe::tint)
            .Add("mood", &Probe::mood)
            .Add("settings", &Probe::settings)
            .Add("target", &Probe::target)
            .Add("other", &Probe::other)
            .Add("peers", &Probe::peers)
            .Add("spawn", &Probe::spawn);
    }
};

class ContentLoaderTest : public EngineTest {
protected:
    ContentLoaderTest() {
        // The JSON names component types by string, so Probe has to be registered before a text
        // that uses it is parsed; otherwise it would be an unknown component.
        TypeRegistry::Register<Probe>();
        // Templates come from strings here, not from the assets folder.
        engine.templates.SetLoader(
            [this](const std::string& name, std::string& error) -> std::unique_ptr<Prototype> {
                // The map is searched when a template is asked for, not when the callback is set,
                // so tests can add their sources after the fixture is built.
                auto it = sources.find(name);
                if (it == sources.end()) {
                    // A null result and this text are how failure reaches the library. The bad
                    // content cases expect the same words inside the message for the outer file.
                    error = "unknown template \"" + name + "\"";
                    return nullptr;
                }
                // Passing the same library lets a template copy others: each name met during the
                // parse comes back to this callback.
                return ContentLoader::ParseTemplate(it->second, "templates/" + name + ".json",
                                                    engine.templates, error);
            });
    }
    std::map<std::string, std::string> sources;
};
}  // namespace

TEST_F(ContentLoaderTest, ReadsEveryFieldKindAndRefsInsideTheTemplate) {
    // The template named by "spawn" is looked up while the gun is parsed, so it has to exist
    // although nothing here spawns it.
    sources["Bullet"] = R"({"name": "Bullet"})";
    std::string error;
    auto proto = ContentLoader::ParseTemplate(R"({
        "name": "Gun", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
        "components": [{"type": "Probe", "count": 4, "speed": 1.5, "label": "蓝队", "offset": [1, 0, -1],
                        "tint": "#ff0000", "mood": "Angry", "settings": {"damage": 35},
                        "target": "Barrel/Muzzle", "other": "Barrel", "peers": [".", "Barrel"], "spawn": "Bullet"}],
        "children": [{"name": "Barrel", "components": [{"type": "Probe"}],
                      "children": [{"name": "Muzzle", "active": false, "layer": 8}]}]
    })",
                                              "templates/Gun.json", engine.templates, error);
    ASSERT_TRUE(proto) << error;
    // The checks run on a scene copy rather than on the prototype, so they cover parsing and
    // instantiation together, including references that must land inside the copy.
    Object& copy = scene().Instantiate(proto->Root());
    auto* p = copy.GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 4);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "蓝队");
    EXPECT_EQ(p->offset, Vec3(1, 0, -1));
    // The colour text has six digits and no alpha, which reads as fully opaque.
    EXPECT_EQ(p->tint, Rgba(1, 0, 0, 1));
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_FLOAT_EQ(p->settings.damage, 35.0f);
    EXPECT_EQ(p->settings.rounds, 30) << "unset nested fields keep their defaults";
    EXPECT_EQ(p->spawn.name, "Bullet");
    // The path lookup has to reach the muzzle even though the text makes it inactive.
    Transform* muzzle = copy.transform().Find("Barrel/Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_EQ(p->target.Get(), &muzzle->object());
    EXPECT_FALSE(muzzle->object().ActiveSelf());
    EXPECT_EQ(muzzle->object().Layer(), 8);
    EXPECT_EQ(p->other.Get(), copy.transform().Find("Barrel")->object().GetComponent<Probe>());
    ASSERT_EQ(p->peers.size(), 2u);
    EXPECT_EQ(p->peers[0].Get(), p);
    // A single number for "scale" fills all three axes.
    EXPECT_EQ(copy.transform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_NEAR(copy.transform().Position().y, 2.0f, 1e-5f);
}

TEST_F(ContentLoaderTest, TemplateCopiesTakeOverridesAndKeepTheirOwnRefs) {
    sources["Crate"] = R"({"name": "Crate", "components": [{"type": "Probe", "count": 7, "target": "Lid"}],
                           "children": [{"name": "Lid"}]})";
    std::string error;
    // A lists a Probe with only a speed, so its count must come from Crate while the speed is
    // replaced. B lists no components and shows the plain copy beside it.
    auto proto = ContentLoader::ParseTemplate(R"({"name": "Yard", "children": [
        {"template": "Crate", "name": "A", "components": [{"type": "Probe", "speed": 9}]},
        {"template": "Crate", "name": "B", "position": [5, 0, 0]}]})",
                                              "templates/Yard.json", engine.templates, error);
    ASSERT_TRUE(proto) << error;
    Object& yard = scene().Instantiate(proto->Root());
    auto* a = yard.transform().Find("A")->object().GetComponent<Probe>();
    auto* b = yard.transform().Find("B")->object().GetComponent<Probe>();
    EXPECT_EQ(a->count, 7);
    EXPECT_FLOAT_EQ(a->speed, 9.0f);
    EXPECT_FLOAT_EQ(b->speed, 2.0f);
    // Both targets come from the same "Lid" path. A reference still aimed at the Crate template,
    // or at the other copy's lid, would fail one of these two checks.
    EXPECT_EQ(a->target.Get(), &yard.transform().Find("A/Lid")->object());
    EXPECT_EQ(b->target.Get(), &yard.transform().Find("B/Lid")->object());
    std::vector<Probe*> probes;
    a->object().GetComponents(probes);
    EXPECT_EQ(probes.size(), 1u) << "an override sets the copy's component instead of adding one";
}

// Several numbers are picked to look valid if they were narrowed before the range check: cut to 32
// bits, 4294967296 becomes 0, 4294967297 becomes 1 (Angry) and 4294967304 becomes layer 8. The
// float cases straddle the largest float, about 3.4028e38, so 3.4e38 loads and -3.5e38 does not.
// 1e39 fits a double but not a float, while 1e400 fits neither and is stopped by the JSON parser.
TEST_F(ContentLoaderTest, BadContentNamesFileObjectAndField) {
    struct Case {
        const char* text;
        // A part of the message that must appear somewhere in it, not the whole message.
        const char* expected;
    } cases[] = {
        {R"({"name": "X", "components": [)", "templates/T.json: malformed JSON"},
        {R"({"name": "X", "components": [{"type": "Nope"}]})", "object \"X\": unknown component \"Nope\""},
        {R"({"name": "X", "components": [{"type": "Probe", "count": "many"}]})",
         "object \"X\": Probe: field \"count\": expected a whole number"},
        {R"({"name": "X", "components": [{"type": "Probe", "count": 1.5}]})",
         "field \"count\": expected a whole number"},
        {R"({"name": "X", "components": [{"type": "Probe", "cuont": 1}]})",
         "Probe: field \"cuont\": Probe has no such field"},
        {R"({"name": "X", "children": [{"name": "Y", "components": [{"type": "Probe", "target": "Z"}]}]})",
         "object \"X/Y\": Probe: field \"target\": no object at \"Z\""},
        {R"({"name": "X", "components": [{"type": "Probe", "other": "."}]})",
         ""},  // the root has a Probe: fine
        {R"({"name": "X", "children": [{"name": "Y"}], "components": [{"type": "Probe", "other": "Y"}]})",
         "field \"other\": object \"Y\" has no Probe"},
        {R"({"name": "X", "components": [{"type": "Probe", "spawn": "Missing"}]})",
         "field \"spawn\": unknown template \"Missing\""},
        {R"({"name": "X", "components": [{"type": "Probe", "spawn": "../etc/passwd"}]})",
         "not a valid template name"},
        {R"({"name": "X", "template": "Missing"})", "object \"X\": unknown template \"Missing\""},
        {R"({"name": "X", "positoin": [0, 0, 0]})", "object \"X\": unknown key \"positoin\""},
        {R"({"name": "X", "components": [{"type": "Probe", "mood": "Sad"}]})",
         "\"Sad\" is not one of Calm, Angry"},
        {R"({"name": "X", "components": [{"type": "Probe", "offset": [1, 2]}]})",
         "expected an array of 3 numbers"},
        {R"({"name": "X", "layer": 40})", "\"layer\": expected a layer number 0..31"},
        // The first and last of the 32 layers, and one past each end.
        {R"({"name": "X", "layer": 0})", ""},
        {R"({"name": "X", "layer": 31})", ""},
        {R"({"name": "X", "layer": 32})", "\"layer\": expected a layer number 0..31"},
        {R"({"name": "X", "layer": -1})", "\"layer\": expected a layer number 0..31"},
        {R"({"name": "X", "children": [{"name": "a/b"}]})", "cannot contain '/'"},
        // Numbers past what the field (or a double) can hold.
        {R"({"name": "X", "components": [{"type": "Probe", "speed": 1e400}]})",
         "malformed JSON: number overflow"},
        {R"({"name": "X", "position": [0, -1e400, 0]})", "malformed JSON: number overflow"},
        {R"({"name": "X", "components": [{"type": "Probe", "speed": 1e39}]})",
         "field \"speed\": value 1e+39 is out of range"},
        {R"({"name": "X", "components": [{"type": "Probe", "speed": -3.5e38}]})", "field \"speed\": value"},
        {R"({"name": "X", "components": [{"type": "Probe", "speed": 3.4e38}]})", ""},
        {R"({"name": "X", "components": [{"type": "Probe", "offset": [0, 1e39, 0]}]})",
         "field \"offset\": value"},
        {R"({"name": "X", "scale": 1e39})", "object \"X\": \"scale\": value"},
        {R"({"name": "X", "rotation": [1e300, 0, 0]})", "object \"X\": \"rotation\""},
        {R"({"name": "X", "components": [{"type": "Probe", "count": 4294967296}]})",
         "field \"count\": value"},
        {R"({"name": "X", "components": [{"type": "Probe", "count": 1e16}]})", "field \"count\": value"},
        {R"({"name": "X", "components": [{"type": "Probe", "count": 18446744073709551615}]})",
         "field \"count\""},
        {R"({"name": "X", "components": [{"type": "Probe", "count": -2147483648}]})", ""},
        {R"({"name": "X", "components": [{"type": "Probe", "mood": 4294967297}]})",
         "is not one of the choices"},
        {R"({"name": "X", "layer": 4294967304})", "\"layer\": expected a layer number 0..31"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto proto = ContentLoader::ParseTemplate(c.text, "templates/T.json", engine.templates, error);
        // With no expected characters the text must load, and the checks on the message are
        // skipped.
        if (*c.expected == 0) {
            EXPECT_TRUE(proto) << c.text << " -> " << error;
            continue;
        }
        EXPECT_FALSE(proto) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // or npos.
        EXPECT_EQ(error.rfind("templates/T.json", 0), 0u) << "every message starts with the file: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
    std::string error;
    // The table only shows that layer 31 is accepted. This parse also checks that the highest
    // layer is stored unchanged.
    auto top = ContentLoader::ParseTemplate(R"({"name": "X", "layer": 31})", "templates/T.json",
                                            engine.templates, error);
    ASSERT_TRUE(top) << error;
    EXPECT_EQ(top->Root().Layer(), 31);
}

TEST_F(ContentLoaderTest, TemplateThatIncludesItselfIsAnError) {
    sources["Loop"] = R"({"name": "Loop", "children": [{"template": "Loop"}]})";
    // The parse of Loop asks the library for Loop while that load is still running. The library
    // has to notice this, or the loads would recurse without end.
    EXPECT_EQ(engine.templates.Get("Loop"), nullptr);
    EXPECT_NE(engine.templates.Error().find("includes itself"), std::string::npos)
        << engine.templates.Error();
}

TEST_F(ContentLoaderTest, DeepNestingIsAnErrorNotAStackOverflow) {
    // Children inside children, and plain arrays inside arrays, thousands deep.
    for (int depth : {300, 5000, 30000}) {
        std::string children, arrays;
        // Each step opens an object and an array, so the JSON nests two levels for each child: 300
        // children give about 600 levels.
        for (int i = 0; i < depth; ++i) children += R"({"name": "n", "children": [)";
        for (int i = 0; i < depth; ++i) children += "]}";
        // The label is a string field, so brackets there are the wrong type as well. The expected
        // message shows that depth is reported ahead of that mismatch.
        arrays = R"({"name": "X", "components": [{"type": "Probe", "label": )" + std::string(depth, '[') +
                 std::string(depth, ']') + "}]}";
        for (const std::string& text : {children, arrays}) {
            std::string error;
            EXPECT_FALSE(ContentLoader::ParseTemplate(text, "templates/Deep.json", engine.templates, error));
            EXPECT_EQ(error.rfind("templates/Deep.json: nested deeper than", 0), 0u) << error;
        }
    }
    // Depth built from template copies inside template copies is limited too:
    // each template is 60 objects deep, with a copy of the one before at its end.
    auto chain = [](const std::string& leaf) {
        // Wraps the leaf in 60 objects, each the only child of the one before, so the leaf is at
        // depth 61. The text alone stays well within the limit.
        std::string text;
        for (int i = 0; i < 60; ++i) text += R"({"name": "c", "children": [)";
        text += leaf;
        for (int i = 0; i < 60; ++i) text += "]}";
        return text;
    };
    sources["Chain0"] = chain(R"({"name": "end"})");
    // A copy takes the place of the leaf, so each link adds 60 levels: Chain0 is 61 deep, Chain3
    // is 61 + 3 * 60 = 241 and Chain4 is 301. The limit of 256 falls between the last two.
    for (int i = 1; i < 6; ++i)
        sources["Chain" + std::to_string(i)] =
            chain(R"({"template": "Chain)" + std::to_string(i - 1) + "\"}");
    EXPECT_NE(engine.templates.Get("Chain3"), nullptr) << "241 deep: " << engine.templates.Error();
    EXPECT_EQ(engine.templates.Get("Chain5"), nullptr) << "361 deep";
    EXPECT_NE(engine.templates.Error().find("objects nested deeper than 256 levels"), std::string::npos)
        << engine.templates.Error();
}

TEST_F(ContentLoaderTest, TemplateFanOutAndNestingHaveLimits) {
    // Eight tiny templates, each holding ten copies of the next: 10^8 objects.
    for (int i = 0; i < 8; ++i) {
        // Sizes grow about tenfold towards Fan0: Fan7 is 1 + 10 = 11 objects, Fan6 is 1 + 10 * 11
        // = 111, Fan4 is 11111, Fan3 is 111111 and Fan2 is 1111111. The limit of 200000 falls
        // between Fan3 and Fan2.
        std::string children;
        for (int k = 0; k < 10; ++k)
            children +=
                std::string(k ? ", " : "") +
                (i == 7 ? R"({"name": "leaf"})" : R"({"template": "Fan)" + std::to_string(i + 1) + "\"}");
        sources["Fan" + std::to_string(i)] = R"({"name": "f", "children": [)" + children + "]}";
    }
    EXPECT_NE(engine.templates.Get("Fan4"), nullptr) << "ten thousand objects are fine";
    EXPECT_EQ(engine.templates.Get("Fan0"), nullptr);
    EXPECT_NE(engine.templates.Error().find("more than 200000 objects in one file"), std::string::npos)
        << engine.templates.Error();
    // A scene is held to the same limit.
    std::string error;
    EXPECT_FALSE(ContentLoader::BuildSceneFromText(scene(),
                                                   R"({"objects": [{"template": "Fan1"}, {"template": "Fan1"},
        {"template": "Fan1"}]})",
                                                   "levels/fan.json", engine.templates, error));
    // The message for a scene must go on to name an object after the file, so the author can find
    // the entry that failed.
    EXPECT_EQ(error.rfind("levels/fan.json: object", 0), 0u) << error;

    // Templates that load templates, a chain longer than the stack should hold.
    for (int i = 0; i < 100; ++i)
        sources["Link" + std::to_string(i)] =
            R"({"children": [{"template": "Link)" + std::to_string(i + 1) + "\"}]}";
    sources["Link100"] = R"({"name": "end"})";
    // The finished tree would be only 101 objects deep, below the limit of 256 levels, so it is
    // the separate limit of 32 nested loads that has to stop this chain.
    EXPECT_EQ(engine.templates.Get("Link0"), nullptr);
    EXPECT_NE(engine.templates.Error().find("more than 32 deep"), std::string::npos)
        << engine.templates.Error();
}

TEST_F(ContentLoaderTest, SceneObjectsReferToEachOtherAcrossRoots) {
    std::string error;
    // North names an object that comes later in the text and South names one that comes earlier.
    // Both work only if references are resolved after every root has been built.
    bool ok = ContentLoader::BuildSceneFromText(scene(), R"({"objects": [
        {"name": "North", "components": [{"type": "Probe", "peers": ["Group/South"]}]},
        {"name": "Group", "children": [{"name": "South", "components": [{"type": "Probe", "peers": ["North"]}]}]}
    ]})",
                                                "levels/test.json", engine.templates, error);
    ASSERT_TRUE(ok) << error;
    Object* north = scene().Find("North");
    // Finding by plain name also reaches objects below a root: South sits under Group.
    Object* south = scene().Find("South");
    ASSERT_TRUE(north && south);
    EXPECT_EQ(north->GetComponent<Probe>()->peers[0].Get(), south->GetComponent<Probe>());
    EXPECT_EQ(south->GetComponent<Probe>()->peers[0].Get(), north->GetComponent<Probe>());
    EXPECT_EQ(north->transform().Parent(), nullptr);
}

// Names may have folders and a dot inside a part, as in "levels/valley.json". A leading slash, a
// ".." part, a part that starts with a dot, a doubled slash and a character such as ';' are each
// refused.
TEST(AssetPathsTest, SafeNamesRejectEscapes) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"Soldier", true},      {"props/house_small", true}, {"../x", false}, {"a/../b", false},
                 {"/etc/passwd", false}, {".hidden", false},          {"a//b", false}, {"", false},
                 {"x;rm", false},        {"levels/valley.json", true}};
    for (const Case& c : cases) EXPECT_EQ(AssetPaths::IsSafeName(c.name), c.safe) << c.name;
}
