#pragma once
// A small biped built from transforms for the IK tests, placed under a parent that can be
// translated, rotated, scaled or mirrored. Model space is the "Rider" object's space; in it the
// rider stands with the pelvis at (0, 1, 0), arms out along x, facing +z.
#include <string>

#include "engine/core/engine.h"
#include "engine/ik/biped_ik.h"
#include "engine/ik/head_effector.h"

namespace rd::testing {

struct Placement {
    const char* name;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

struct RigOptions {
    int spineCount = 3;
    bool neck = true;
    bool bentLimbs = true;  // elbows and knees slightly bent in the animated pose
};

struct Rig {
    SceneObject* parent = nullptr;
    SceneObject* rider = nullptr;
    BipedIK* ik = nullptr;
    HeadEffector* head = nullptr;

    Transform* root() const { return rider->transform(); }
    Transform* Bone(const std::string& path) const { return root()->Find(path); }
    // Model space (the rider's space) to world and back.
    Vec3 World(Vec3 model) const { return root()->TransformPoint(model); }
    Vec3 Model(Vec3 world) const { return root()->InverseTransformPoint(world); }
    Vec3 ModelOf(const Ref<Transform>& bone) const { return Model(bone->position()); }
};

inline Transform* AddBone(World& w, Transform* parent, const char* name, Vec3 localPosition,
                          Quat localRotation = Quat::identity()) {
    SceneObject* go = w.CreateObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalRotation(localRotation);
    return go->transform();
}

inline Rig BuildRig(World& w, const Placement& placement, RigOptions o = {}) {
    Rig rig;
    rig.parent = w.CreateObject("Parent");
    Transform* p = rig.parent->transform();
    p->SetLocalPosition(placement.position);
    p->SetLocalRotation(placement.rotation);
    p->SetLocalScale(placement.scale);
    rig.rider = w.CreateObject("Rider", p);
    Transform* r = rig.rider->transform();
    // The rider itself sits a little off its parent so model space is not the parent's space.
    r->SetLocalPosition({0.5f, 0.25f, -0.75f});
    r->SetLocalRotation(Quat::Euler(0, 15, 0));

    const float bend = o.bentLimbs ? 1.0f : 0.0f;
    BipedReferences& ref = (rig.ik = rig.rider->AddComponent<BipedIK>())->references;
    Transform* pelvis = AddBone(w, r, "Pelvis", {0, 1, 0});
    ref.pelvis = pelvis;
    Transform* chest = pelvis;
    const Vec3 spineSteps[3] = {{0, 0.1f, 0}, {0, 0.2f, 0}, {0, 0.2f, 0}};
    const char* spineNames[3] = {"Spine1", "Spine2", "Spine3"};
    for (int i = 0; i < o.spineCount; ++i) {
        chest = AddBone(w, chest, spineNames[i], spineSteps[i], Quat::Euler(2.0f * i, 0, 0));
        ref.spine.push_back(chest);
    }
    Transform* neckBase = chest;
    if (o.neck) ref.neck = neckBase = AddBone(w, chest, "Neck", {0, 0.15f, 0});
    ref.head = AddBone(w, neckBase, "Head", {0, o.neck ? 0.1f : 0.25f, 0});
    for (int side = -1; side <= 1; side += 2) {
        bool left = side < 0;
        float s = static_cast<float>(side);
        // A clavicle the solver does not know about: it must move rigidly with the chest.
        Transform* clavicle =
            AddBone(w, chest, left ? "LeftClavicle" : "RightClavicle", {0.1f * s, 0.1f, 0});
        Transform* upper = AddBone(w, clavicle, left ? "LeftUpperArm" : "RightUpperArm",
                                   {0.1f * s, 0, 0}, Quat::Euler(0, 0, -60.0f * s));
        Transform* fore = AddBone(w, upper, left ? "LeftForearm" : "RightForearm", {0.3f * s, 0, 0},
                                  Quat::Euler(0, 35.0f * s * bend, 0));
        Transform* hand = AddBone(w, fore, left ? "LeftHand" : "RightHand", {0.25f * s, 0, 0});
        Transform* thigh =
            AddBone(w, pelvis, left ? "LeftThigh" : "RightThigh", {0.1f * s, -0.05f, 0});
        Transform* calf = AddBone(w, thigh, left ? "LeftCalf" : "RightCalf", {0, -0.45f, 0},
                                  Quat::Euler(25.0f * bend, 0, 0));
        Transform* foot = AddBone(w, calf, left ? "LeftFoot" : "RightFoot", {0, -0.42f, 0});
        (left ? ref.leftUpperArm : ref.rightUpperArm) = upper;
        (left ? ref.leftForearm : ref.rightForearm) = fore;
        (left ? ref.leftHand : ref.rightHand) = hand;
        (left ? ref.leftThigh : ref.rightThigh) = thigh;
        (left ? ref.leftCalf : ref.rightCalf) = calf;
        (left ? ref.leftFoot : ref.rightFoot) = foot;
    }
    rig.head = ref.head->sceneObject()->AddComponent<HeadEffector>();
    return rig;
}

// The parents every solve is repeated under.
inline const Placement kPlacements[] = {
    {"Identity", {0, 0, 0}, Quat::identity()},
    {"Translated", {3, -2, 5}, Quat::identity()},
    {"Rotated", {0, 0, 0}, Quat::Euler(20, 130, -35)},
    {"UniformScale", {1, 0, 0}, Quat::Euler(0, 40, 0), {2.5f, 2.5f, 2.5f}},
    {"NonUniformScale", {0, 1, 0}, Quat::identity(), {1, 2, 0.5f}},
    {"Mirrored", {0, 0, 0}, Quat::identity(), {-1, 1, 1}},
    {"MirroredRotatedTranslated", {-4, 2, 1}, Quat::Euler(-10, 70, 5), {1.5f, -1.5f, 1.5f}},
};

}  // namespace rd::testing
