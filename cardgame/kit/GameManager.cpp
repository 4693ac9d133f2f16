/*
 * Sets up the table on Start and, on Restart, deletes the saved match before reloading the scene,
 * so that it is not offered again.
 */
#include "cardgame/kit/GameManager.h"

#include "engine/storage/Log.h"

namespace ZUNDRA_KIT {

void GameManager::Awake() {
    instance.Claim(this);
}

void GameManager::OnDestroy() {
    instance.Release(this);
}

void GameManager::Start() {
    engine::Debug::Log("eventCheck : GameManager Inited");
    if (sceneFlow.GenerateUniqueID) sceneFlow.GenerateUniqueID();
    // The deck comes first because GameController::Init takes its card list.
    if (m_Deck) m_Deck->Init();
    if (m_PlayerPool) m_PlayerPool->InitAllPlayers();
    if (m_GameController && m_PlayerPool) m_GameController->Init(m_PlayerPool->GetPlayers(), m_Deck);
}

void GameManager::Restart() {
    if (m_GameController) m_GameController->RemoveSavedGameData();
    if (sceneFlow.ReloadCurrentGameScene) sceneFlow.ReloadCurrentGameScene();
}

}  // namespace ZUNDRA_KIT
