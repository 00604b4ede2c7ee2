/*
 * Exposes both fields by name and tests cover by the cosine between unit vectors: 20° gives 0.94
 * and passes, 40° gives 0.77 and fails.
 */
#include "ai/CoverPoint.h"

void CoverPoint::DeclareFields(FieldTable<CoverPoint>& f) {
    f.Add("type", &CoverPoint::type).Add("taken", &CoverPoint::taken);
}

bool CoverPoint::CoversDirection(const Vec3& direction) const {
    return math::Dot(direction, transform().Forward()) >= COS_MAX_COVER_ANGLE;
}
