// Resource ids shared by the resource script and the code.
#pragma once

#define IDI_LFX_MAIN 1
#define IDI_LFX_OK_GLYPH 2
#define IDI_LFX_CANCEL_GLYPH 3
