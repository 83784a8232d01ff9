/*
 * On Awake, publishes itself as the shared instance and rebuilds its list of tables from the
 * hierarchy beneath it, so tables added later are not listed; the static handle is emptied by the
 * registered process state reset.
 */
#include "game/shift/customers/ResturantManager.h"

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "game/shift/customers/Table.h"

engine::Ref<ResturantManager> ResturantManager::instance;

namespace {

engine::ProcessStateReset resetResturantManager([] { ResturantManager::instance = {}; });

}  // namespace

void ResturantManager::Awake() {
    instance = engine::Ref(this);
    tables.clear();
    for (Table* table : object().GetComponentsInChildren<Table>(true)) {
        tables.emplace_back(table);
    }
}

void ResturantManager::Describe(engine::ComponentType<ResturantManager>& type) {
    type.Field("customerSpawnPoint", &ResturantManager::customerSpawnPoint);
}
