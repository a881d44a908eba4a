// One full-body IK solve: the job alone, and the component with its transform reads and writes.
// Target: under 20 microseconds per solve.
#include <benchmark/benchmark.h>

#include "../tests/engine/test_ik_rig.h"
#include "engine/ik/biped_ik_job.h"

namespace rd {
namespace {

// The test rig's animated pose read into model space once.
struct PoseFixture {
    // Must stay above rig: members are initialised in declaration order, and BuildRig needs a live
    // World.
    World world;
    testing::Rig rig = testing::BuildRig(world, testing::kPlacements[6]);
};

// The goals are in model space, and rig.World turns them into the world positions the effectors
// take. They follow the order of effectors(): body, shoulders, thighs, hands, feet, left before
// right. BM_BipedIKJob uses the same points, but with its own weights.
void SetAllEffectors(testing::Rig& rig) {
    const Vec3 goals[kEffectorCount] = {
        {0.05f, 0.95f, 0.1f}, {-0.2f, 1.55f, 0.05f}, {0.2f, 1.55f, 0.05f},
        {-0.1f, 0.9f, 0.05f}, {0.1f, 0.9f, 0.05f},   {-0.35f, 1.35f, 0.25f},
        {0.4f, 1.25f, 0.2f},  {-0.15f, 0.25f, 0.3f}, {0.2f, 0.3f, -0.1f}};
    for (int i = 0; i < kEffectorCount; ++i) {
        IKEffector& e = rig.ik->effectors()[static_cast<size_t>(i)];
        e.position = rig.World(goals[i]);
        e.positionWeight = 0.8f;
        e.rotationWeight = 0.5f;
    }
    rig.head->position = rig.World({0.1f, 1.8f, 0.2f});
    rig.head->positionWeight = 1;
    rig.head->rotationWeight = 0.3f;
    rig.head->bendWeight = 0.6f;
}

void BM_BipedIKJob(benchmark::State& state) {
    PoseFixture f;
    const BipedReferences& r = f.rig.ik->references;
    // The position in this list becomes the index into in.bones, so the order must match the job's
    // bone numbering.
    const Transform* bones[kBipedBoneCount] = {
        r.pelvis.get(),    r.spine[0].get(),      r.spine[1].get(),     r.spine[2].get(),
        r.neck.get(),      r.head.get(),          r.leftUpperArm.get(), r.leftForearm.get(),
        r.leftHand.get(),  r.rightUpperArm.get(), r.rightForearm.get(), r.rightHand.get(),
        r.leftThigh.get(), r.leftCalf.get(),      r.leftFoot.get(),     r.rightThigh.get(),
        r.rightCalf.get(), r.rightFoot.get()};
    BipedPose in, out;
    // The job works in model space, so the root's rotation is taken off each bone: with the root
    // turned 90 degrees about Y and a bone at 120, the pose stores 30.
    for (int i = 0; i < kBipedBoneCount; ++i)
        in.bones[static_cast<size_t>(i)] = {
            f.rig.Model(bones[i]->position()),
            Quat::Inverse(f.rig.root()->rotation()) * bones[i]->rotation()};
    BipedIKJob job;
    job.layout = {3, true};
    // The job holds pointers to both poses, so they must outlive it. The input and goals are set
    // once, which leaves only Run in the loop.
    job.modelPose = &in;
    job.modelPoseOut = &out;
    job.body = {{0.05f, 0.95f, 0.1f}, 0.8f};
    job.leftShoulder = {{-0.2f, 1.55f, 0.05f}, 0.3f};
    job.rightShoulder = {{0.2f, 1.55f, 0.05f}, 0.3f};
    job.leftThigh = {{-0.1f, 0.9f, 0.05f}, 0.3f};
    job.rightThigh = {{0.1f, 0.9f, 0.05f}, 0.3f};
    job.leftHand = {{-0.35f, 1.35f, 0.25f}, Quat::Euler(10, 20, 0), 1, 0.5f, {}};
    job.rightHand = {{0.4f, 1.25f, 0.2f}, Quat::Euler(-10, 0, 30), 1, 0.5f, {}};
    job.leftFoot = {{-0.15f, 0.25f, 0.3f}, Quat::identity(), 1, 0, {}};
    job.rightFoot = {{0.2f, 0.3f, -0.1f}, Quat::identity(), 1, 0, {}};
    job.head = {{0.1f, 1.8f, 0.2f}, Quat::Euler(0, 30, 0), 1, 0.3f, 0.6f};
    for (auto _ : state) {
        job.Run();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BipedIKJob);

void BM_BipedIKComponent(benchmark::State& state) {
    PoseFixture f;
    Log::Capture quiet;
    SetAllEffectors(f.rig);
    for (auto _ : state) {
        f.rig.ik->Solve();
        // Reading the hand back keeps the solve's result in use; the read itself is part of the
        // measured time.
        benchmark::DoNotOptimize(f.rig.ik->references.leftHand->position());
    }
}
BENCHMARK(BM_BipedIKComponent);

}  // namespace
}  // namespace rd

BENCHMARK_MAIN();
