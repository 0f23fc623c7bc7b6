// The table mesh's own picture of colour-cube indices.
#include "content/table_texture.h"

#include <cstring>

#include "TABLE_TEXTURE.h"
#include "base/memory_plan.h"

namespace qf {

void loadTableTexture() {
    for (int r = 0; r < TABLE_TEXTURE_HEIGHT; r++)
        std::memcpy(TextureBank + r * TEXTURE_SIZE, TABLE_TEXTURE + r * TABLE_TEXTURE_WIDTH,
                    TABLE_TEXTURE_WIDTH);
}

}  // namespace qf
