/*
 * Registers a clip and its volume factor under the names documents use.
 */
#include "game/audio/GameAudioClip.h"

#include "engine/documents/ComponentType.h"

void GameAudioClip::Describe(engine::FieldTableBuilder<GameAudioClip>& fields) {
    fields.Field("clip", &GameAudioClip::clip).Field("volumeMulti", &GameAudioClip::volumeMulti);
}
