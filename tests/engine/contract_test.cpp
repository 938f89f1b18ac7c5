// The engine's contract checks: reaching through an empty reference and clicking a button whose
// operation its screen does not have are reported in debug builds and cost nothing in release
// builds; either way the call returns safely.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIButton.h"
#include "support/ContractCounter.h"

namespace {

using test_support::ContractCounter;

TEST(Contracts, AnEmptyOrDestroyedRefDereferencedIsReported) {
    engine::Engine engine;
    const ContractCounter contracts;
    engine::Ref<engine::GameObject> never;
    EXPECT_EQ(never.operator->(), nullptr);
    EXPECT_EQ(contracts.failures(), ContractCounter::expected(1));

    engine::GameObject* object = engine.createObject("gone");
    engine::Ref<engine::GameObject> gone(object);
    EXPECT_EQ(gone->name(), "gone");
    EXPECT_EQ(contracts.failures(), ContractCounter::expected(1)) << "a living referee is no fault";
    engine.destroy(object);
    engine.step();
    EXPECT_EQ(gone.operator->(), nullptr);
    EXPECT_EQ(contracts.failures(), ContractCounter::expected(2));
}

TEST(Contracts, AClickOnAButtonWhoseOperationDoesNotExistIsReported) {
    engine::Engine engine;
    const ContractCounter contracts;
    auto* unbound = engine.createObject("btnMystery")->addComponent<engine::UIButton>("mystery");
    auto* plain = engine.createObject("btnPlain")->addComponent<engine::UIButton>();
    EXPECT_FALSE(plain->click()) << "a button naming no operation is no fault";
    EXPECT_EQ(contracts.failures(), 0);
    EXPECT_FALSE(unbound->click());
    EXPECT_EQ(contracts.failures(), ContractCounter::expected(1));
    unbound->interactable = false;
    EXPECT_FALSE(unbound->click()) << "a button that cannot be clicked is not checked";
    EXPECT_EQ(contracts.failures(), ContractCounter::expected(1));
}

}  // namespace
