# Build-time generation of embedded data (none yet).
