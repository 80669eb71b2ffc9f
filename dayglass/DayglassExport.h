#pragma once

#include <QtGlobal>

// The library is built with hidden symbols; what hosts and tests use is exported here.
#if defined(DAYGLASS_LIBRARY)
#define DAYGLASS_EXPORT Q_DECL_EXPORT
#else
#define DAYGLASS_EXPORT Q_DECL_IMPORT
#endif
