// cube_map.h: the view in every direction from a point inside the height-field landscape,
// precalculated into the six CubeMap faces (ImageBank slots 0..5).
//
// Reads textureA as the height field (the bowl of texture type 4), textureB as the ground
// colours, the BlendTable and the ReciprocalTable. Draws nextRandom three times for every hit
// below height 128 and once for every upward miss, in face, row, column order, and prints the
// progress "\n0/100\r", then "%ld/100\r" whenever the percentage changes (up to 99).
#pragma once

namespace qf {

constexpr int CUBE_FACE_SIZE = 128;  // 128×128 bytes per face, row stride 128
constexpr int CUBE_MAP_PIXELS = 6 * CUBE_FACE_SIZE * CUBE_FACE_SIZE;  // 98304

// threads 0: all cores. Any thread count gives the very same faces, draws and console output.
int buildCubeMap(int threads = 0);

// One ray after another on one thread, face by face, row by row, column by column, with the
// progress count stepped before each ray: the reference the threaded buildCubeMap must equal.
void buildCubeMapSequential();

}  // namespace qf
