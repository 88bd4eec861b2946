# cmake -DKIVO_HEADER_IN=<source header> -DKIVO_HEADER_OUT=<copy> -P kivoPublicHeader.cmake
# Copies one public header for programs using kivo, its includes of kivo's
# own headers spelled from the top of the include folder ("base/kivoList.h"
# becomes "kivo/base/kivoList.h"), so that a program needs nothing but that
# folder on its include path and kivo's folder names never meet its own.
file(READ "${KIVO_HEADER_IN}" text)
string(REGEX REPLACE "#include \"(base|io|model|entities|convert)/" "#include \"kivo/\\1/" text "${text}")
file(WRITE "${KIVO_HEADER_OUT}" "${text}")
