/*
 * Holds the match's registry of soldiers, vehicles and spawn points, answers queries on it and
 * runs the spawn waves. StartGame resets the registry, creates the bots and starts two timers.
 * SpawnWave picks the soldiers dead long enough, SpawnActorList places them and FormSquads groups
 * the bots that arrived at each point; WriteSnapshot logs the state. The static methods work
 * through `instance` and do nothing, or give an empty answer, without one. The range queries read
 * grid_, so whatever adds, removes or teleports a soldier must mark it dirty.
 */
#include "match/ActorManager.h"

#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/AiParameters.h"
#include "ai/Squad.h"
#include "match/SpawnPoint.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "ui/MinimapUi.h"
#include "vehicles/Vehicle.h"
#include "weapons/ExplosionConfiguration.h"
#include "weapons/Projectile.h"

namespace {
// AliveActorsOnTeam returns a reference, so its empty answer must be an object that outlives the
// call.
const std::vector<Ref<Actor>> kNoActors;
}

void ActorManager::DeclareFields(FieldTable<ActorManager>& f) {
    f.Add("spawnTime", &ActorManager::spawnTime)
        .Add("team0Bots", &ActorManager::team0Bots)
        .Add("team1Bots", &ActorManager::team1Bots)
        .Add("actorTemplate", &ActorManager::actorTemplate)
        .Add("debug", &ActorManager::debug);
    // StartGame passes these two names as text to InvokeRepeating; renaming one means changing
    // both places.
    f.Operation("SpawnWave", &ActorManager::SpawnWave);
    f.Operation("WriteSnapshot", &ActorManager::WriteSnapshot);
}

void ActorManager::Awake() {
    instance = this;
    AiActorController::SetupParameters();
    // Before GameManager's handler (order 0): the registry resets before a match starts.
    subscription_ = Engine::Current().scenes.sceneLoaded.Subscribe(
        [this](Scene& scene, LoadSceneMode mode) { OnLevelLoaded(scene, mode); }, -10);
    spawnTime = std::max(spawnTime, MIN_SPAWN_TIME);
}

void ActorManager::OnDestroy() {
    // The handler captured `this`, so it must be gone before the object is. `instance` is cleared
    // only if it still points here, which leaves a newer manager in place.
    Engine::Current().scenes.sceneLoaded.Unsubscribe(subscription_);
    if (instance == this) instance = nullptr;
}

// CancelInvoke ends the wave and snapshot timers of the match before, so none fires into the new
// level. Vehicles, spawn points and the alive lists stay as they are until StartGame rebuilds
// them.
void ActorManager::OnLevelLoaded(Scene&, LoadSceneMode) {
    actors.clear();
    CancelInvoke();
}

// ---- registry --------------------------------------------------------------

void ActorManager::Register(Actor* actor) {
    // Call it once for each soldier: there is no search for an earlier entry, so a second call
    // would add a second one and change the id. Ids count up from the 1 that StartGame sets, which
    // leaves 0 free to mean nobody.
    if (!instance || !actor) return;
    actor->id = instance->nextActorId_++;
    instance->actors.emplace_back(actor);
    instance->grid_.MarkDirty();
    MinimapUi::AddActorBlip(actor);
    if (!actor->aiControlled) instance->player = Ref<Actor>(actor);
}

void ActorManager::Drop(Actor* actor) {
    if (!instance) return;
    auto& list = instance->actors;
    list.erase(std::remove(list.begin(), list.end(), Ref<Actor>(actor)), list.end());
    // Erasing shifts the index of each later soldier, and the grid's cells hold those indices.
    instance->grid_.MarkDirty();
}

// The soldier goes into the list of its present team, and SetDead looks in the list of the team it
// has then. The team must therefore stay the same between the two calls, and each SetAlive needs
// one SetDead, which takes out a single entry.
void ActorManager::SetAlive(Actor* actor) {
    if (!instance) return;
    instance->aliveActors[actor->team].emplace_back(actor);
    instance->grid_.MarkDirty();
}

void ActorManager::SetDead(Actor* actor) {
    if (!instance) return;
    auto it = instance->aliveActors.find(actor->team);
    if (it == instance->aliveActors.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), Ref<Actor>(actor));
    if (at != list.end()) list.erase(at);
}

// This is the live list, not a copy: a loop over it must not call SetAlive or SetDead for that
// team, since both change the vector under the iterator.
const std::vector<Ref<Actor>>& ActorManager::AliveActorsOnTeam(int team) {
    if (!instance) return kNoActors;
    auto it = instance->aliveActors.find(team);
    return it == instance->aliveActors.end() ? kNoActors : it->second;
}

std::vector<Actor*> ActorManager::AliveActorsInRange(const Vec3& point, float range) {
    std::vector<Actor*> out;
    if (!instance) return out;
    // The index buffer keeps its capacity from call to call. The result is a vector of its own, so
    // a caller may run another query while it loops over this one.
    static thread_local std::vector<uint32_t> indices;
    instance->grid_.Query(instance->actors, point, range, true, indices);
    out.reserve(indices.size());
    for (uint32_t i : indices) out.push_back(instance->actors[i].Get());
    return out;
}

std::vector<Actor*> ActorManager::ActorsInRange(const Vec3& point, float range) {
    std::vector<Actor*> out;
    if (!instance) return out;
    static thread_local std::vector<uint32_t> indices;
    instance->grid_.Query(instance->actors, point, range, false, indices);
    out.reserve(indices.size());
    for (uint32_t i : indices) out.push_back(instance->actors[i].Get());
    return out;
}

// Gives the grid query's answer by testing every soldier: the same strict comparison and the same
// registry order, so the two results can be compared entry by entry.
std::vector<Actor*> ActorManager::AliveActorsInRangeLinear(const Vec3& point, float range) {
    std::vector<Actor*> out;
    if (!instance) return out;
    for (const Ref<Actor>& ref : instance->actors)
        if (Actor* a = ref.Get(); a && !a->dead && math::Distance(a->Position(), point) < range)
            out.push_back(a);
    return out;
}

void ActorManager::RegisterVehicle(Vehicle* vehicle) {
    if (!instance || !vehicle) return;
    // A vehicle already listed keeps its id and its place, so registering twice does no harm.
    if (std::find(instance->vehicles.begin(), instance->vehicles.end(), Ref<Vehicle>(vehicle)) !=
        instance->vehicles.end())
        return;
    vehicle->id = instance->nextVehicleId_++;
    instance->vehicles.emplace_back(vehicle);
}

void ActorManager::DropVehicle(Vehicle* vehicle) {
    if (!instance) return;
    auto& list = instance->vehicles;
    list.erase(std::remove(list.begin(), list.end(), Ref<Vehicle>(vehicle)), list.end());
}

std::vector<Vehicle*> ActorManager::VehiclesInRange(const Vec3& point, float range) {
    std::vector<Vehicle*> out;
    if (!instance) return out;
    for (const Ref<Vehicle>& ref : instance->vehicles)
        if (Vehicle* v = ref.Get(); v && math::Distance(v->transform().Position(), point) < range)
            out.push_back(v);
    return out;
}

// ---- spawn points ----------------------------------------------------------

template <class Test>
SpawnPoint* ActorManager::RotatedScan(Test test) {
    // Returns the first point that passes the test, going round the list once from a random start,
    // or null when none does. An empty list returns before the draw and so uses up no random
    // number.
    if (!instance) return nullptr;
    const auto& points = instance->spawnPoints;
    const int n = static_cast<int>(points.size());
    if (n == 0) return nullptr;
    // Uniform over the starting index, not over the passing points.
    const int start = Random::Range(0, n);
    // If points 0 and 1 of four pass, the starts 0, 2 and 3 all end at point 0 and only start 1
    // ends at point 1: a point that follows failing ones is chosen more often.
    for (int i = 0; i < n; ++i)
        if (SpawnPoint* p = points[static_cast<size_t>((start + i) % n)].Get(); p && test(*p)) return p;
    return nullptr;
}

SpawnPoint* ActorManager::RandomSpawnPointForTeam(int team) {
    return RotatedScan([team](SpawnPoint& p) { return p.owner == team; });
}

SpawnPoint* ActorManager::RandomFrontlineSpawnPointForTeam(int team) {
    // Prefers an owned point that is under threat or on the front line. When there is none, the
    // fallback scans again from a newly drawn start, so this call can use two random numbers.
    SpawnPoint* p =
        RotatedScan([team](SpawnPoint& s) { return s.owner == team && (!s.IsSafe() || s.IsFrontLine()); });
    return p ? p : RandomSpawnPointForTeam(team);
}

bool ActorManager::HasSpawnPoint(int team) {
    if (!instance) return false;
    for (const Ref<SpawnPoint>& p : instance->spawnPoints)
        if (p && p->owner == team) return true;
    return false;
}

// Ownership plays no part. At equal distance the earlier point in the list wins, because only a
// strictly smaller distance replaces the best; the result is null when the list holds no live
// point.
SpawnPoint* ActorManager::ClosestSpawnPoint(const Vec3& position) {
    if (!instance) return nullptr;
    SpawnPoint* best = nullptr;
    float bestDistance = 9999999.0f;
    for (const Ref<SpawnPoint>& ref : instance->spawnPoints) {
        SpawnPoint* p = ref.Get();
        if (!p) continue;
        float d = math::Distance(p->transform().Position(), position);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

SpawnPoint* ActorManager::RandomEnemySpawnPoint(int team) {
    // Any other owner value passes, not only the opposing team's number.
    return RotatedScan([team](SpawnPoint& p) { return p.owner != team; });
}

// ---- explosions and incoming fire ------------------------------------------

bool ActorManager::Explode(const Vec3& point, const ExplosionConfiguration& c, int by) {
    // balanceRange alone decides which soldiers are reached, while each falloff curve is read at
    // the distance divided by its own range. With balanceRange 10 and damageRange 5, a soldier 4 m
    // away reads the damage curve at 0.8 and the balance curve at 0.4; at 7 m the damage curve is
    // read at its end, 1, and the balance curve at 0.7.
    bool hit = false;
    for (Actor* a : ActorsInRange(point, c.balanceRange)) {
        Vec3 center = a->CenterPosition();
        float r = math::Distance(center, point);
        float damageFactor = c.damageFalloff.Evaluate(math::Clamp01(r / c.damageRange));
        float balanceFactor = c.balanceFalloff.Evaluate(math::Clamp01(r / c.balanceRange));
        // At the very centre there is no direction and the division would be by zero; the zero
        // vector leaves such a soldier without any push.
        Vec3 dir = r > 0.00001f ? (center - point) / r : Vec3(0.0f);
        // A body is only pushed: it takes no damage and does not make the blast count as a hit.
        if (a->dead) {
            a->ApplyRigidbodyForce(dir * c.force * balanceFactor);
            continue;
        }
        // Soldier ids start at 1, so a `by` of 0 or less reaches DamageBy as -1. The log line
        // needs both an accepted hit and damage above zero; a blast that only upsets balance
        // writes none.
        const float damage = damageFactor * c.damage;
        if (a->DamageBy({by > 0 ? by : -1, "explosion"}, damage, balanceFactor * c.balanceDamage, false,
                        center, dir, dir * c.force * balanceFactor) &&
            damage > 0)
            EventLog::Write("hit", {{"actor", a->id},
                                    {"by", by},
                                    {"damage", damage},
                                    {"part", "explosion"},
                                    {"health", a->health}});
        hit = true;  // counted on the call: an enclosed occupant refuses but still counts
    }
    if (instance) {
        std::vector<Ref<Vehicle>> vehicles = instance->vehicles;  // the blast may destroy some
        for (const Ref<Vehicle>& ref : vehicles) {
            Vehicle* v = ref.Get();
            if (!v) continue;
            float r = math::Distance(v->transform().Position(), point);
            // Vehicles go by damageRange, not balanceRange, measured to their own position, and
            // get no push here.
            if (r < c.damageRange) {
                v->Damage(c.damageFalloff.Evaluate(math::Clamp01(r / c.damageRange)) * c.damage, "explosion",
                          by);
                hit = true;
            }
        }
    }
    return hit;
}

void ActorManager::RegisterProjectile(Projectile* p) {
    if (!instance || !p || !p->source) return;
    const Vec3 origin = p->transform().Position();
    const Vec3 f = p->transform().Forward();
    const float s = p->configuration.speed;
    // The flight times below divide by the speed.
    if (s <= 0) return;
    // The enemy bots the shot passes close by, then how far it flies before the
    // level stops it: only as far as the farthest of them needs (a shot passing
    // nobody casts no ray), which decides each of them as the full ray would.
    struct Near {
        AiActorController* brain;
        float along, tau;
    };
    std::vector<Near> near;
    float reach = 0.0f;
    const Vec3 g = Physics::gravity();
    // Relies on the two teams being numbered 0 and 1.
    const int enemyTeam = 1 - p->source->team;
    for (const Ref<Actor>& ref : AliveActorsOnTeam(enemyTeam)) {
        Actor* a = ref.Get();
        if (!a || !a->aiControlled) continue;  // the player is never warned
        const Vec3 position = a->Position();
        const Vec3 delta = origin - position;
        const Vec3 v = a->Velocity();
        // First guess: the time to reach where the soldier is now. Moving him on by that time and
        // projecting on the flight line gives tau, the time of passing. A shot at 100 m/s and a
        // soldier 50 m ahead, running away at 10 m/s: t = 0.5, along = -(50 + 5) = -55, tau =
        // 0.55. By then he is at 55.5 m and the shot at 55 m.
        const float t = math::Length(delta) / s;
        const float along = math::Dot(delta - t * v, f);
        const float tau = -along / s;
        const Vec3 soldierThen = position + tau * v;
        // Gravity enters here only: tau comes from the straight line, and the drop is added before
        // the distance is compared.
        const Vec3 shotThen = origin + tau * s * f + 0.5f * g * tau * tau;
        if (math::Distance(soldierThen, shotThen) >= PASS_DISTANCE) continue;
        if (auto* brain = dynamic_cast<AiActorController*>(a->controller.Get())) {
            near.push_back({brain, along, tau});
            reach = std::max(reach, std::fabs(along));
        }
    }
    if (near.empty()) return;
    RaycastHit wall;
    // A ray this long is enough: if it meets nothing, any wall lies beyond the farthest soldier
    // and MAX_FLIGHT lets them all pass. With bots at 40 m and 90 m and a wall at 60 m, the first
    // is warned, the second only if PASS_DISTANCE is at least 30 m.
    const float length = std::min(reach, MAX_FLIGHT);
    const float d =
        Physics::Raycast(origin, f, wall, length, Layers::MASK_LEVEL) ? wall.distance : MAX_FLIGHT;
    // The bot is given -f, which points back to where the shot came from. The wait runs on the
    // manager, not on the projectile.
    for (const Near& n : near)
        if (std::fabs(n.along) <= d + PASS_DISTANCE)  // not beyond where the shot stops
            instance->StartRoutine(instance->MarkTakingFire(Ref<AiActorController>(n.brain), -f, n.tau));
}

// The parameters are taken by value because the routine goes on after the caller has returned;
// references to the caller's temporaries would dangle. The Ref is looked up after the wait, as the
// bot may be gone by then.
Routine ActorManager::MarkTakingFire(Ref<AiActorController> ai, Vec3 direction, float duration) {
    co_await Wait::Seconds(duration + AiParameters::PARAMETERS().TAKING_FIRE_REACTION_TIME);
    if (AiActorController* brain = ai.Get()) brain->MarkTakingFireFrom(direction);
}

// ---- match -----------------------------------------------------------------

void ActorManager::StartGame() {
    // The order matters: lists and counters are reset before the bots are created, so that
    // soldiers registering from then on are numbered from 1, and the spawn points are collected
    // before the first wave needs them.
    Projectile::ResetIds();  // numbered from 1 in every match, so a log repeats
    actors.clear();
    spawnPoints.clear();
    for (SpawnPoint* p : GetScene()->FindObjectsOfType<SpawnPoint>()) spawnPoints.emplace_back(p);
    // Vehicles placed in the level woke before the match: they stay registered,
    // numbered afresh in scene order.
    vehicles.clear();
    // The list has to be empty before the loop: RegisterVehicle skips a vehicle it already holds,
    // which would then keep its old number.
    nextVehicleId_ = 1;
    for (Vehicle* v : GetScene()->FindObjectsOfType<Vehicle>())
        if (!v->dead) RegisterVehicle(v);
    aliveActors.clear();
    aliveActors[0] = {};
    aliveActors[1] = {};
    player.Reset();
    waves_ = 0;
    nextActorId_ = 1;
    Squad::nextNumber = 1;  // numbers in the log count from each match's start
    grid_.MarkDirty();
    // The menu writes the period later than creation; the same floor applies.
    spawnTime = std::max(spawnTime, MIN_SPAWN_TIME);
    FillEmptySlotsWithAI();
    // The first wave comes after one second, the next ones spawnTime apart: with 20 s they fall at
    // 1, 21 and 41 s.
    InvokeRepeating("SpawnWave", 1.0f, spawnTime);
    InvokeRepeating("WriteSnapshot", SNAPSHOT_PERIOD, SNAPSHOT_PERIOD);
}

// The columns run in parallel: entry i of each belongs to one vehicle, except that pos holds three
// numbers for each, so vehicle 2 has entries 6 to 8. A driver of 0 means nobody drives. A vehicle
// that is gone is skipped in all columns at once, which keeps them aligned.
void ActorManager::WriteVehicleSnapshot() {
    if (vehicles.empty()) return;
    std::vector<int64_t> ids, pos, health, driver;
    std::vector<std::string> kinds;
    for (const Ref<Vehicle>& ref : vehicles) {
        Vehicle* v = ref.Get();
        if (!v) continue;
        ids.push_back(v->id);
        kinds.push_back(v->Kind());
        const Vec3 p = v->transform().Position();
        // Whole decimetres: 12.34 m becomes 123.
        for (float c : {p.x, p.y, p.z}) pos.push_back(static_cast<int64_t>(std::lround(c * 10.0f)));
        health.push_back(static_cast<int64_t>(std::lround(v->health)));
        const Actor* d = v->Driver();
        driver.push_back(d ? d->id : 0);
    }
    EventLog::Write("vehicle_snapshot", {{"id", std::move(ids)},
                                         {"kind", std::move(kinds)},
                                         {"pos_dm", std::move(pos)},
                                         {"health", std::move(health)},
                                         {"driver", std::move(driver)}});
}

void ActorManager::WriteSnapshot() {
    // Without an open log the columns are not built at all; the vehicle snapshot relies on this
    // check too.
    if (!EventLog::IsOpen()) return;
    std::vector<int64_t> ids, teams, alive, dest, pos, cover, digIn;
    ids.reserve(actors.size());
    for (const Ref<Actor>& ref : actors) {
        Actor* a = ref.Get();
        if (!a) continue;
        ids.push_back(a->id);
        teams.push_back(a->team);
        alive.push_back(a->dead ? 0 : 1);
        // Null for a soldier not led by a bot controller, whose dest, cover and dig_in are then 0.
        // The dead keep their row, with 0 in the same columns.
        auto* brain = dynamic_cast<AiActorController*>(a->controller.Get());
        dest.push_back(!a->dead && brain && brain->HasDestination() ? 1 : 0);
        // 0 no cover point, 1 walking to one, 2 at it.
        cover.push_back(a->dead || !brain || !brain->HasCover() ? 0 : (brain->inCover ? 2 : 1));
        digIn.push_back(!a->dead && brain && brain->squad && brain->squad->state == Squad::State::DigIn ? 1
                                                                                                        : 0);
        const Vec3 p = a->Position();
        for (float c : {p.x, p.y, p.z}) pos.push_back(static_cast<int64_t>(std::lround(c * 10.0f)));
    }
    EventLog::Write("snapshot", {{"id", std::move(ids)},
                                 {"team", std::move(teams)},
                                 {"alive", std::move(alive)},
                                 {"dest", std::move(dest)},
                                 {"pos_dm", std::move(pos)},
                                 {"cover", std::move(cover)},
                                 {"dig_in", std::move(digIn)}});
    WriteVehicleSnapshot();
}

void ActorManager::FillEmptySlotsWithAI() {
    // The ratio spreads a team evenly over one update period: four bots get 0, 0.25, 0.5 and 0.75,
    // which CreateAIActor turns into their phase. With no bots the loop never runs, so nothing is
    // divided by zero.
    for (int i = 0; i < team0Bots; ++i)
        CreateAIActor(0, static_cast<float>(i) / static_cast<float>(team0Bots));
    for (int i = 0; i < team1Bots; ++i)
        CreateAIActor(1, static_cast<float>(i) / static_cast<float>(team1Bots));
}

void ActorManager::CreateAIActor(int team, float fillRatio) {
    // An unset template quietly means no bots, while one that is set but does not load is reported
    // as a content error.
    if (!actorTemplate.IsSet()) return;
    const Object* prototype = Engine::Current().templates.Get(actorTemplate);
    if (!prototype) {
        Engine::Current().ReportContentError(Engine::Current().templates.Error());
        return;
    }
    Object& o = GetScene()->Instantiate(*prototype);
    Actor* actor = o.GetComponentInChildren<Actor>(true);
    if (!actor) return;
    actor->SetTeam(team);
    // A death time in the future: SpawnWave passes the new bot over until this moment plus
    // MIN_DEAD_TIME has gone by.
    actor->deathTimestamp = Time::time + std::max(spawnTime, AI_MAX_FIRST_SPAWN_TIME);
    actor->lqUpdatePhase = fillRatio * Actor::LQ_UPDATE_RATE;
}

void ActorManager::SpawnWave() {
    ++waves_;
    EventLog::Write("wave", {{"n", waves_}});
    // The list is a copy in registry order, so spawning does not depend on later changes to
    // `actors`. A soldier who died too recently waits for the next wave.
    std::vector<Ref<Actor>> toSpawn;
    for (const Ref<Actor>& ref : actors)
        if (Actor* a = ref.Get(); a && a->dead && a->deathTimestamp + MIN_DEAD_TIME < Time::time)
            toSpawn.push_back(ref);
    StartRoutine(SpawnActorList(std::move(toSpawn)));
}

// Works in two passes: all soldiers are placed first, then squads are formed point by point, so a
// squad draws on everyone who arrived at its point in this wave.
Routine ActorManager::SpawnActorList(std::vector<Ref<Actor>> actorsToSpawn) {
    // All the work happens in this first step.
    std::vector<std::pair<SpawnPoint*, std::vector<Actor*>>> arrivals;
    // A vector in the order of spawnPoints, not a map keyed by pointer: the order decides who gets
    // which random squad size, and addresses differ from run to run.
    for (const Ref<SpawnPoint>& p : spawnPoints) arrivals.emplace_back(p.Get(), std::vector<Actor*>{});
    for (const Ref<Actor>& ref : actorsToSpawn) {
        Actor* actor = ref.Get();
        if (!actor || !actor->controller) continue;
        SpawnPoint* point = actor->controller->SelectedSpawnPoint();
        if (!point) continue;  // stays dead; offered again at the next wave
        Vec3 position = point->GetSpawnPosition();
        actor->SpawnAt(position);
        // Marked after each soldier and not once at the end, so a query made while the next one is
        // being placed already finds this one at the new position.
        grid_.MarkDirty();
        EventLog::Write("spawn", {{"actor", actor->id},
                                  {"team", actor->team},
                                  {"ai", actor->aiControlled},
                                  {"point", point->object().name},
                                  {"pos", position}});
        for (auto& [p, list] : arrivals)
            if (p == point) list.push_back(actor);
    }
    for (auto& [point, list] : arrivals)
        if (point) FormSquads(point, list);
    co_return;
}

void ActorManager::FormSquads(SpawnPoint* point, const std::vector<Actor*>& arrived) {
    // Two nested draws favour small squads. With the upper bound exclusive, a maxSquadSize of 4
    // gives an inner draw of 2 to 5 and so a size from 2 to 4.
    auto drawSize = [point] { return Random::Range(2, Random::Range(2, point->maxSquadSize + 2)); };
    auto form = [point](std::vector<AiActorController*> members, float timeUntilReady) {
        // The ids are read first because Squad::Create is handed the vector by move.
        std::vector<int64_t> ids;
        for (AiActorController* m : members) ids.push_back(m->actor ? m->actor->id : 0);
        Squad::Create(std::move(members), timeUntilReady);
        EventLog::Write("squad", {{"point", point->object().name}, {"members", std::move(ids)}});
    };
    // Every point draws its first size, also when nobody arrived there.
    float timeUntilReady = 0;
    std::vector<AiActorController*> members;
    int size = drawSize();
    for (Actor* actor : arrived) {
        if (!actor->aiControlled) continue;  // the player joins no bot squad
        auto* brain = dynamic_cast<AiActorController*>(actor->controller.Get());
        if (!brain) continue;
        members.push_back(brain);
        if (static_cast<int>(members.size()) == size) {
            form(std::move(members), timeUntilReady);
            // A moved-from vector has no guaranteed content; clear() makes it surely empty for the
            // next squad.
            members.clear();
            size = drawSize();
            // Squads from one point get ready one after another. Seven bots with drawn sizes 3, 2
            // and 4 form squads of 3, 2 and 2, ready after 0, 0.3 and 0.6 s.
            timeUntilReady += 0.3f;
        }
    }
    // Those left over form a last squad below the drawn size, even a single bot, so no arrived bot
    // stays without one.
    if (!members.empty()) form(std::move(members), timeUntilReady);
}
