#include "tavix_app/app/app_config/app_config_source.h"

// Its generated code compiles here, apart from the library's other generated code: the domain's
// EnumNames template and the views' EnumNames class must not meet in one unit.
#include "moc_app_config_source.cpp"
