# The layers of the tree, bottom to top: one row per library. CMakeLists.txt adds the folders in this
# order and gives each library its batch; kiv_library (cmake/KivTargets.cmake) links each library to
# the project libraries of its row and gives it its precompiled headers; scripts/check-layers reads
# the folders' order from here (an include may point down this list, or stay in its own folder;
# kit/testing and sandbox, off the line, have their own rules there). A new layer is one row here
# and its folder's CMakeLists.txt, which names its sources and outside libraries only.
#
# kiv_layer(FOLDER LIBRARY LINKS PCH BATCH)
#   LINKS  the project libraries it builds on (public: they appear in its headers), "" for none
#   PCH    its precompiled headers: base (the standard library and kit/base), ui (kit's views),
#          screens (the screens' set, at KIV_SCREENS_OPTIMIZE and KIV_SCREENS_SANITIZE), api (the
#          base set at KIV_API_OPTIMIZE, or base without it)
#   BATCH  files per unity unit, 0 for none, "screens" for KIV_SCREENS_BATCH
set(KIV_LAYER_FOLDERS "")
set(KIV_LAYER_LIBRARIES "")
macro(kiv_layer folder library links pch batch)
  if(NOT "${folder}" IN_LIST KIV_LAYER_FOLDERS)
    list(APPEND KIV_LAYER_FOLDERS "${folder}")
  endif()
  list(APPEND KIV_LAYER_LIBRARIES "${library}")
  set(KIV_LAYER_${library}_LINKS "${links}")
  set(KIV_LAYER_${library}_PCH "${pch}")
  set(KIV_LAYER_${library}_BATCH "${batch}")
endmacro()

#         folder        library            links                                                   pch      batch
kiv_layer(kit/base      kit_base           ""                                                      base     8)
kiv_layer(kit/graphics  kit_graphics       "kit_base"                                              base     8)
kiv_layer(kit/net       kit_net            "kit_base;kit_graphics"                                 base     8)
kiv_layer(kit/store     kit_store          "kit_base"                                              base     0)
kiv_layer(kit/services  kit_services       "kit_base"                                              base     8)
kiv_layer(kit/ui        kit_ui             "kit_base;kit_graphics;kit_services"                    ui       8)
kiv_layer(kit/media     kit_media          "kit_base;kit_graphics;kit_ui"                          ui       8)
kiv_layer(kit/testing   kit_testing_clock  "kit_base"                                              base     0)
kiv_layer(kit/testing   kit_testing        "kit_testing_clock;kit_ui;kit_graphics;kit_base"        ui       0)
kiv_layer(api           app_settings       "kit_base"                                              base     0)
kiv_layer(api           app_api            "app_settings;kit_base"                                 api      24)
kiv_layer(core          app_core           "app_api;kit_ui;kit_net;kit_store;kit_services;kit_graphics;kit_base" ui 6)
kiv_layer(Model         app_model          "app_core"                                              ui       0)
kiv_layer(Util          app_util           "app_model;app_core"                                    ui       6)
kiv_layer(ui            app_ui             "app_util;kit_media"                                    ui       6)
kiv_layer(View          app_view           "app_ui"                                                screens  screens)
kiv_layer(Tools         app_tools          "app_view;kit_media"                                    screens  screens)
kiv_layer(Controller    app_controller     "app_tools;kit_media"                                   screens  screens)
kiv_layer(shell         app_shell          "app_controller;kit_media"                              screens  6)
kiv_layer(sandbox       kiv_sandbox        "app_settings;kit_base;kit_media"                       api      8)
kiv_layer(app           kiv_app            "app_shell;kiv_sandbox;kit_testing"                     ui       0)
