/*
 * Copies the light's direction and colours into the renderer's settings at the moment the
 * component is enabled. Turning the object or changing the colours afterwards reaches the renderer
 * only at the next enable.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Renderer.h"

namespace engine {

void DirectionalLight::OnEnable() {
    RenderSettings& settings = Engine::Current().Service<Renderer>().settings;
    settings.lightDirection = object().transform.forward();
    settings.lightColour = colour;
    settings.ambientColour = ambient;
}

void DirectionalLight::Describe(ComponentType<DirectionalLight>& type) {
    type.Field("colour", &DirectionalLight::colour).Field("ambient", &DirectionalLight::ambient);
}

}  // namespace engine
