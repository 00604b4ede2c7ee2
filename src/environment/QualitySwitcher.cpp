/*
 * Chooses the variant once, in Awake, so a later change of quality level does not switch it.
 */
#include "environment/QualitySwitcher.h"

#include "platform/render/QualitySettings.h"

void QualitySwitcher::DeclareFields(FieldTable<QualitySwitcher>& f) {
    f.Add("hqLevel", &QualitySwitcher::hqLevel)
        .Add("hqObject", &QualitySwitcher::hqObject)
        .Add("lqObject", &QualitySwitcher::lqObject);
}

void QualitySwitcher::Awake() {
    // With hqLevel 5, level 4 is low and level 5 is not.
    const bool low = QualitySettings::GetQualityLevel() < hqLevel;
    if (Object* lq = lqObject.Get()) lq->SetActive(low);
    if (Object* hq = hqObject.Get()) hq->SetActive(!low);
    activeObject = low ? lqObject : hqObject;
}
