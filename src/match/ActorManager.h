#pragma once
// The match's registry of soldiers, vehicles and spawn points, and its
// spawn-wave clock. At match start it fills both teams with bots (all dead);
// every `spawnTime` seconds one wave brings back each soldier dead long enough,
// at the spawn point its brain names, and groups bots arriving together at one
// point into squads. Static operations act on `instance`.
#include <map>
#include <memory>
#include <vector>

#include "match/ActorGrid.h"
#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"

class Actor;
class AiActorController;
class Projectile;
class SpawnPoint;
class Vehicle;
struct ExplosionConfiguration;  // weapons/ExplosionConfiguration.h

class ActorManager : public Component {
    FRONTLINE_COMPONENT(ActorManager, Component)
public:
    static constexpr int MIN_SQUAD_SIZE = 2;
    static constexpr float MIN_DEAD_TIME = 6.0f;             // s dead before a wave may take a soldier
    static constexpr float AI_MAX_FIRST_SPAWN_TIME = 10.0f;  // s, lower bound of a new bot's first wait
    static constexpr float MIN_SPAWN_TIME = 0.1f;            // s, shortest wave period
    static constexpr float SNAPSHOT_PERIOD = 5.0f;           // s between "snapshot" lines in the event log
    static constexpr float PASS_DISTANCE = 5.0f;             // m, a shot passing a bot this close warns it
    static constexpr float MAX_FLIGHT = 9999.0f;             // m, farthest a shot is followed for warnings
    static inline ActorManager* instance = nullptr;

    float spawnTime = 10.0f;  // s between spawn waves
    int team0Bots = 30;
    int team1Bots = 30;
    TemplateRef actorTemplate;  // the bot soldier
    bool debug = false;         // draw the AI and vehicle debug views

    std::vector<Ref<SpawnPoint>> spawnPoints;  // every spawn and capture point, in scene order
    std::vector<Ref<Actor>> actors;  // every registered soldier, alive or dead, in registration order
    Ref<Actor> player;
    std::vector<Ref<Vehicle>> vehicles;
    std::map<int, std::vector<Ref<Actor>>>
        aliveActors;  // team 0 and 1: living soldiers in the order they came alive

    // Registry.
    static void Register(Actor* actor);
    static void Drop(Actor* actor);
    static void SetAlive(Actor* actor);
    static void SetDead(Actor* actor);
    static const std::vector<Ref<Actor>>& AliveActorsOnTeam(int team);
    static std::vector<Actor*> AliveActorsInRange(const Vec3& point, float range);
    static std::vector<Actor*> ActorsInRange(const Vec3& point, float range);
    static void RegisterVehicle(Vehicle* vehicle);
    static void DropVehicle(Vehicle* vehicle);
    // Registered (living) vehicles whose position is strictly closer than `range`, in registry order.
    static std::vector<Vehicle*> VehiclesInRange(const Vec3& point, float range);
    // The same answers by scanning every soldier (the reference the grid must match).
    static std::vector<Actor*> AliveActorsInRangeLinear(const Vec3& point, float range);

    // Spawn points.
    static SpawnPoint* RandomSpawnPointForTeam(int team);
    static SpawnPoint* RandomFrontlineSpawnPointForTeam(int team);
    static bool HasSpawnPoint(int team);
    static SpawnPoint* ClosestSpawnPoint(const Vec3& position);
    static SpawnPoint* RandomEnemySpawnPoint(int team);

    // Explosions and incoming fire.
    // `by`: the actor id of whoever set it off (0 when unknown), for the vehicles' damage log.
    static bool Explode(const Vec3& point, const ExplosionConfiguration& configuration, int by = 0);
    static void RegisterProjectile(Projectile* projectile);
    Routine MarkTakingFire(Ref<AiActorController> ai, Vec3 direction, float duration);

    // Match.
    void StartGame();
    void FillEmptySlotsWithAI();
    void CreateAIActor(int team, float fillRatio);
    void SpawnWave();
    Routine SpawnActorList(std::vector<Ref<Actor>> actorsToSpawn);
    void OnLevelLoaded(Scene& scene, LoadSceneMode mode);
    // One "snapshot" line: parallel arrays over every registered soldier in
    // registration order: "id", "team", "alive" (0/1), "dest" (0/1: a bot walking
    // to a destination it has not reached) and "pos_dm" (x, y, z per soldier, in
    // whole decimetres, so the line is exact and stays one line).
    void WriteSnapshot();
    // One "vehicle_snapshot" line beside it: parallel arrays over the registered
    // vehicles in registration order: "id", "kind", "pos_dm" (as above), "health"
    // (whole points) and "driver" (actor id, 0 when nobody drives).
    void WriteVehicleSnapshot();
    int WaveCount() const { return waves_; }

    static void DeclareFields(FieldTable<ActorManager>& f);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class Test>
    static SpawnPoint* RotatedScan(Test test);
    void FormSquads(SpawnPoint* point, const std::vector<Actor*>& arrived);

    int subscription_ = 0;
    int waves_ = 0;
    int nextActorId_ = 1;
    int nextVehicleId_ = 1;
    ActorGrid grid_;
};
