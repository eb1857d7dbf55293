#pragma once
// The one place the render code includes the OpenGL ES 3.0 API from.

#include <GLES3/gl3.h>
