# The app's own pictures under assets/ (":/assets/...") and the Material icons the screens
# draw (":/icons/<style>/<name>.svg"), embedded as resources.
#
# To use another icon, add "<style>/<name>" to TAVORA_ICONS; the styles are the folders of
# @material-design-icons/svg (filled, outlined, round, sharp, two-tone).
set(TAVORA_ICONS
  round/link round/edit round/folder round/keyboard_arrow_down round/unarchive
  round/apps outlined/auto_awesome round/auto_awesome round/stars round/lock round/download
  round/menu_book filled/style round/home round/rocket_launch filled/catching_pokemon
  round/cloud round/checklist filled/history_edu filled/edit_note round/task_alt
  round/wifi_off round/settings round/palette round/star round/touch_app round/arrow_back
  round/timer round/local_library round/space_dashboard round/calendar_month round/sync
  round/check_circle round/error_outline round/close round/chevron_right round/favorite
  round/auto_awesome round/auto_fix_high round/nightlight_round round/wb_sunny round/image
  round/format_bold round/school round/mic round/picture_as_pdf round/text_fields
  filled/image_not_supported round/add round/check round/delete round/grid_view round/view_list
  round/arrow_downward round/create_new_folder round/construction round/archive round/post_add
  round/auto_stories round/library_add round/add_circle round/edit_note round/insert_drive_file
  round/cloud_off round/style round/play_arrow round/local_fire_department round/edit
  round/hourglass_empty round/lock round/keyboard_arrow_down round/unarchive round/drag_indicator round/drag_handle
  round/swap_vert round/folder round/folder_off round/folder_open round/add_box
  round/cloud_download round/chevron_left round/fast_forward round/star_border round/tune
  filled/add_circle filled/play_circle round/more_vert round/pause round/volume_up round/stop
  round/lightbulb round/warning round/keyboard_arrow_up
  round/queue_music round/skip_next round/skip_previous round/replay
  round/psychology round/celebration
  filled/local_cafe outlined/local_cafe
  round/open_in_new round/playlist_add round/drive_file_move round/share round/delete_outline round/upload round/audiotrack round/movie round/description
  round/graphic_eq round/info round/inbox round/category round/layers round/arrow_forward
  round/visibility round/visibility_off round/record_voice_over round/label round/label_off round/arrow_upward round/cancel round/refresh round/cloud_upload round/cloud_queue
  round/person round/content_copy round/send
  round/fullscreen_exit round/replay_10 round/forward_10 round/mic_off round/timer_off round/fiber_manual_record
  round/check_box round/check_box_outline_blank
  round/content_cut round/broken_image round/bar_chart round/filter_list round/photo_camera round/add_photo_alternate round/keyboard_hide round/search round/warning_amber
  round/functions round/psychology round/book round/settings_applications round/gavel round/science round/bubble_chart round/biotech round/foundation round/hub round/abc round/schema round/cached round/memory round/code round/bug_report round/spellcheck round/translate round/format_quote round/language round/format_list_numbered round/center_focus_strong round/upload_file round/dashboard round/access_time
  round/open_with
  round/article round/slideshow round/table_chart round/folder_zip round/videocam round/more_horiz round/queue_music round/note_add round/account_tree round/undo
  round/emoji_events round/military_tech round/trending_up round/inventory_2 round/quiz round/radar round/show_chart round/analytics round/expand_more
  round/insights round/tips_and_updates
  round/notifications round/notifications_off round/schedule round/favorite_border round/font_download
  round/logout round/person_remove round/mail_outline round/chat_bubble_outline
  round/radio_button_checked round/radio_button_unchecked outlined/post_add
  round/history round/delete_sweep round/cloud_done round/groups)

function(tavora_add_assets target)
  file(GLOB_RECURSE own CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  qt_add_resources(${target} tavora_assets PREFIX "/" BASE "${CMAKE_SOURCE_DIR}" FILES ${own})

  set(icons_src "${TAVORA_NODE_MODULES}/@material-design-icons/svg")
  set(icons "")
  foreach(icon IN LISTS TAVORA_ICONS)
    list(APPEND icons "${icons_src}/${icon}.svg")
  endforeach()
  qt_add_resources(${target} tavora_icons PREFIX "/icons" BASE "${icons_src}" FILES ${icons})
  qt_add_resources(${target} tavora_icons_license PREFIX "/icons" BASE "${icons_src}"
    FILES "${icons_src}/LICENSE")
endfunction()
