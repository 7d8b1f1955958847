// Names of the scene load modes, so designers write "Single" or "Additive" (or 0 and 1).
#pragma once
#include "platform/core/Describe.h"
#include "platform/core/SceneManager.h"

FQ_ENUM_NAMES(fq::LoadSceneMode, "Single", "Additive");
