/*
 * Registers itself as alive at the start and answers each hit by counting and logging it, leaving
 * health untouched.
 */
#include "ai/ForcedAiTarget.h"

#include <string>

#include "match/ActorManager.h"
#include "platform/core/Log.h"

void ForcedAiTarget::DeclareFields(FieldTable<ForcedAiTarget>& f) {
    f.Add("type", &ForcedAiTarget::type);
}

void ForcedAiTarget::Start() {
    dead = false;
    ActorManager::SetAlive(this);
}

namespace {
std::string Number(float v) {
    std::string s = std::to_string(v);
    // Trims the fixed six decimals: 70.000000 becomes "70." and then "70", while 0.250000 becomes
    // "0.25". The decimal point stops the trimming before the zeros of a whole number.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

bool ForcedAiTarget::Damage(float healthDamage, float balanceDamage, bool, const Vec3&, const Vec3&,
                            const Vec3&) {
    ++hits;
    Log::Info("Took damage: " + Number(healthDamage) + " (balance: " + Number(balanceDamage) +
              " Hits: " + std::to_string(hits));
    return true;
}
