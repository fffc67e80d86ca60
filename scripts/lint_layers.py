#!/usr/bin/env python3
"""Checks that every folder of src/ includes only what the layer table below lets it.

The shell's core stands in layers, each including only those below it:

    platform   nothing
    utils      platform
    l10n       utils, platform
    config     l10n and below
    models     config and below
    services   models and below (never providers)
    providers  services and below
    shell      the shell's install: all of the above

A room is src/features/<room> (or features/productivity/<room>). Its core part may include the
shell's core and its own room; its ui/ part also its own core, the toolkit, the common widgets
and the home screen's registry (screens/home_registry.h). One room includes another's core
only where ROOM_EDGES declares it, never its ui/. Core parts (the shell's and the rooms') never
include QtWidgets or any other widget module.

The widget side: toolkit (config and below), widgets/common (toolkit and the shell's core),
widgets/menu and widgets/login (also widgets/common), screens (all widgets), shell/ui (the
shell and screens). None of them includes a room: they reach rooms through the registries the
rooms fill. app/ is the composition root and may include anything; main.cpp includes app/.

media/ is the media module, loaded on first use: the one folder that includes Qt Multimedia,
and it includes nothing of the app but the face both sides share (platform/media_backend.h).
pdf/ is the PDF module, likewise the one folder that includes Qt PDF, through the face
platform/pdf_document_backend.h. net/ is the network module: the one folder that includes the
HTTP library (libcurl) and its TLS library (OpenSSL), and Qt Network too, through
platform/network_backend.h. speech/ is the speech module: the one folder that
includes Qt TextToSpeech, through platform/speech_backend.h. graph/ is the graph layout module:
the one folder that includes Graphviz, through platform/graph_layout_backend.h.

Usage: lint_layers.py [--qt-include DIR] [src-root]   (default: src/ next to this script).
Exit status 1 with one line per forbidden include.
"""
import fnmatch
import glob
import os
import re
import sys

CORE_ORDER = ["platform", "utils", "l10n", "config", "models", "services", "providers"]


def below(layer):
    return CORE_ORDER[: CORE_ORDER.index(layer)]


SHELL_CORE = list(CORE_ORDER)
WIDGETS = ["widgets/common", "widgets/menu", "widgets/login"]

# What each folder may include besides itself. Rooms are added per room below.
LAYERS = {
    **{layer: below(layer) for layer in CORE_ORDER},
    "shell": SHELL_CORE,
    "toolkit": ["config", "l10n", "utils", "platform"],
    "widgets/common": ["toolkit"] + SHELL_CORE,
    "widgets/menu": ["widgets/common", "toolkit"] + SHELL_CORE,
    "widgets/login": ["widgets/common", "toolkit"] + SHELL_CORE,
    "screens": WIDGETS + ["toolkit"] + SHELL_CORE,
    "shell/ui": ["shell", "screens"] + WIDGETS + ["toolkit"] + SHELL_CORE,
    "main": ["app"],
    "media": ["platform/media_backend.h"],
    "pdf": ["platform/pdf_document_backend.h"],
    "net": ["platform/network_backend.h"],
    "speech": ["platform/speech_backend.h"],
    "graph": ["platform/graph_layout_backend.h"],
}
# Folders outside the layers that hold no widgets either.
OTHER_CORE = ["media", "pdf", "net", "speech", "graph"]
# The registries a room's ui/ part fills.
ROOM_UI_FILES = ["screens/home_registry.h"]

# The places where one room leans on another's core (or the shell on a room), and why.
ROOM_EDGES = [
    # The cloud-file cache keeps a PDF's annotations.
    ("features/cloud_files/", "features/pdf_editor"),
    # The PDF tutor sheet talks through the AI room's PDF tutor client and shows the AI
    # tutor's own bubble and input, so both tutors read and behave alike.
    ("features/pdf_editor/", "features/ai/pdf_tutor_service.h"),
    ("features/pdf_editor/", "features/ai/ai_tutor_result.h"),
    ("features/pdf_editor/", "features/ai/ai_tutor_message.h"),
    ("features/pdf_editor/", "features/ai/ai_tutor_constants.h"),
    ("features/pdf_editor/ui/", "features/ai/ui/ai_tutor_input.h"),
    ("features/pdf_editor/ui/", "features/ai/ui/ai_tutor_message_widget.h"),
    ("features/pdf_editor/ui/", "features/ai/ui/ai_tutor_look.h"),
    # The editor opens, caches and saves drive files through the drive's own calls and state.
    ("features/pdf_editor/", "features/cloud_files/cloud_file_cache_service.h"),
    ("features/pdf_editor/", "features/cloud_files/file_folder_service.h"),
    ("features/pdf_editor/", "features/cloud_files/cloud_files.h"),
    # The productivity rooms share their helpers: the clock, local days, the failure rule, the
    # sync runner and the request operation.
    ("features/productivity/", "features/productivity/common"),
    # The focus timer feeds the menu-bar panel its timers and takes its timer actions, and marks
    # the day active when a focus session counts for the streak.
    ("features/productivity/focus/", "features/productivity/menu_bar_panel/menu_bar_service.h"),
    # The tray panel draws in the todo screens' palette.
    ("features/productivity/menu_bar_panel/ui/", "features/productivity/todo/todo_style.h"),
    ("features/productivity/focus/", "features/productivity/menu_bar_panel/menu_bar_records.h"),
    ("features/productivity/focus/", "features/progress/activity_streak.h"),
    # The planner shows the week's focus figures and reaches the todo lists' and the focus
    # timer's state through its own seams, filled from their core state.
    ("features/productivity/planner/", "features/productivity/focus/focus_stats.h"),
    ("features/productivity/planner/ui/", "features/productivity/focus/focus_provider.h"),
    ("features/productivity/planner/ui/", "features/productivity/focus/focus_style.h"),
    ("features/productivity/planner/ui/", "features/productivity/focus/focus_format.h"),
    # The planner tells the focus week card its week start, and opens the todo screens by name.
    ("features/productivity/planner/ui/", "features/productivity/focus/focus_week.h"),
    ("features/productivity/planner/ui/", "features/productivity/todo/todo_routes.h"),
    ("features/productivity/planner/ui/", "features/productivity/todo/todo_provider.h"),
    # The review reminder reads the week's focus time and the planner's week start.
    ("features/productivity/review/", "features/productivity/focus"),
    ("features/productivity/review/", "features/productivity/planner"),
    # A coach's suggestion becomes a task for next week.
    ("features/productivity/review/", "features/productivity/todo/todo_provider.h"),
    ("features/productivity/review/", "features/productivity/todo/todo_records.h"),
    # The reports sum the focus statistics over ranges of the planner's calendar, and their
    # review card is the review's own invitation, in the review's looks.
    ("features/productivity/reports/", "features/productivity/focus"),
    ("features/productivity/reports/", "features/productivity/planner"),
    ("features/productivity/reports/ui/", "features/productivity/review/ui/review_coach_button.h"),
    ("features/productivity/reports/ui/", "features/productivity/review/ui/review_look.h"),
    # The review card charts the review history the review's own calls give.
    ("features/productivity/reports/", "features/productivity/review/review_api.h"),
    ("features/productivity/reports/", "features/productivity/review/review_model.h"),
    # A session's deletion and the history's clearing ask with the focus timer's own question.
    ("features/productivity/reports/ui/", "features/productivity/focus/ui/focus_sheets.h"),
    ("features/productivity/reports/ui/", "features/productivity/focus/ui/focus_views.h"),
    # The menu-bar panel mirrors the audio player, the timer and the lists.
    ("features/productivity/menu_bar_panel/", "features/cloud_files"),
    ("features/productivity/menu_bar_panel/", "features/productivity/focus"),
    ("features/productivity/menu_bar_panel/", "features/productivity/todo"),
    # The panel keeps the learner's reminders and schedules them.
    ("features/productivity/menu_bar_panel/", "features/productivity/reminders"),
    # The todo lists fill the planner's task feed in the planner's own shape.
    ("features/productivity/todo/", "features/productivity/planner/planner_task_feed.h"),
    ("features/productivity/todo/", "features/productivity/planner/planner_model.h"),
    # A list's subject icon is titled as the decks title subjects.
    ("features/productivity/todo/", "features/decks/subjects_data.h"),
    # A task's dot follows its focus timer, and its sheets start a focus session and pick a label.
    ("features/productivity/todo/ui/", "features/productivity/focus/focus_provider.h"),
    ("features/productivity/todo/ui/", "features/productivity/focus/focus_records.h"),
    ("features/productivity/todo/ui/", "features/productivity/focus/focus_style.h"),
    ("features/productivity/todo/ui/", "features/productivity/focus/focus_label_picking.h"),
    # The card's way to the page asks the planner for its lists view; the editor opens the
    # planner's day picker by name.
    ("features/productivity/todo/ui/", "features/productivity/planner/planner_provider.h"),
    ("features/productivity/todo/ui/", "features/productivity/planner/planner_routes.h"),
    # The one log sits below everything, the platform layer too.
    ("platform/", "utils/diag.h"),
    # So does the registry where process-wide state says how it starts over.
    ("platform/", "utils/reset_registry.h"),
    # The outbox replays cloud-file operations through the drive's own calls.
    ("services/outbox/", "features/cloud_files"),
    # The dashboard makes the note state and shows how many notes it holds.
    ("features/progress/ui/", "features/notebooks/note.h"),
    # The library reads sample cards aloud through the study room's speech engine.
    ("features/library/", "features/study/speech_engine.h"),
    ("features/library/", "features/study/tts_utils.h"),
    # A session reads the deck's swap and shuffle settings the deck screen keeps.
    ("features/study/", "features/decks/test_settings.h"),
    # The card list and the editor read cards through the session's card record.
    ("features/card_editing/", "features/study/card_record.h"),
    # The card list and the editor show card pictures through the study room's image loader.
    ("features/card_editing/ui/", "features/study/image_loader_service.h"),
    # The test settings card writes the two switches the deck screen and the session read.
    ("features/settings/", "features/decks/test_settings.h"),
    ("features/settings/", "features/study/session_settings.h"),
    # The legal pages, opened from sign-in, wear the entry screens' look.
    ("features/settings/ui/", "widgets/login/entry_art.h"),
    # Recording pauses the drive's audio player; "From Cloud" lists and downloads drive files.
    ("features/ai/", "features/cloud_files"),
    # The add-note wizard picks drive files by the drive's named route and titles subjects as
    # the decks do.
    ("features/notebooks/ui/", "features/cloud_files/cloud_file_pick.h"),
    ("features/notebooks/ui/", "features/decks/subjects_data.h"),
]

WIDGET_MODULES = ["QtWidgets", "QtWebEngineWidgets", "QtMultimediaWidgets", "QtSvgWidgets", "QtPdfWidgets", "QtCharts"]
# Qt Multimedia, which only the media module includes (src/CMakeLists.txt builds a file that
# includes it into the module, whose link then fails on anything of the app).
MEDIA_MODULE = "QtMultimedia"
FALLBACK_MEDIA_HEADERS = {
    "QMediaPlayer", "QMediaRecorder", "QMediaDevices", "QMediaCaptureSession", "QMediaFormat", "QAudioOutput",
    "QAudioInput", "QAudioDevice", "QAudioDecoder", "QVideoSink", "QVideoFrame", "QSoundEffect",
}
# Qt PDF, which only the PDF module includes, alike. QPdfWriter is Qt Gui's.
PDF_MODULE = "QtPdf"
FALLBACK_PDF_HEADERS = {
    "QPdfDocument", "QPdfDocumentRenderOptions", "QPdfLink", "QPdfSearchModel", "QPdfSelection",
    "QPdfBookmarkModel", "QPdfPageNavigator", "QPdfPageRenderer",
}
# Qt Network, which only the network module includes (the core's local sockets are plain
# ones), and QCoro's awaiters of its replies.
NET_MODULE = "QtNetwork"
FALLBACK_NET_HEADERS = {
    "QNetworkAccessManager", "QNetworkReply", "QNetworkRequest", "QSslSocket", "QSslConfiguration",
    "QTcpSocket", "QTcpServer", "QLocalSocket", "QLocalServer", "QUdpSocket", "QAbstractSocket",
    "QHostAddress",
}
QCORO_NET_HEADERS = {"QCoroNetworkReply", "QCoroNetwork"}
# The HTTP library and its TLS library, which only the network module includes.
HTTP_LIBRARY_FOLDERS = {"curl", "openssl"}
# Qt TextToSpeech, which only the speech module includes, alike.
SPEECH_MODULE = "QtTextToSpeech"
# Graphviz, which only the graph module includes (graph/ is built into tavora_graph).
GRAPH_LIBRARY = "graphviz"
FALLBACK_SPEECH_HEADERS = {"QTextToSpeech", "QVoice", "QTextToSpeechEngine", "QTextToSpeechPlugin"}
# Used when no Qt headers are at hand.
FALLBACK_WIDGET_HEADERS = {
    "QWidget", "QApplication", "QLabel", "QPushButton", "QLayout", "QBoxLayout", "QHBoxLayout", "QVBoxLayout",
    "QStackedLayout", "QStackedWidget", "QScrollArea", "QLineEdit", "QTextEdit", "QDialog", "QMainWindow",
    "QGraphicsOpacityEffect", "QFrame", "QAbstractButton", "QStyle", "QWebEngineView", "QVideoWidget",
    "QSvgWidget", "QChartView",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def unit_of(rel):
    """The folder a source path (relative to src/) belongs to, and the room when it is one."""
    parts = rel.split("/")
    if len(parts) == 1:
        return ("main" if parts[0] == "main.cpp" else parts[0]), None
    top = parts[0]
    if top == "features":
        depth = 3 if len(parts) > 3 and parts[1] == "productivity" else 2
        room = "/".join(parts[:depth])
        rest = parts[depth:]
        return (room + "/ui" if len(rest) > 1 and rest[0] == "ui" else room), room
    if top == "widgets":
        return "/".join(parts[:2]), None
    if top == "shell":
        return ("shell/ui" if len(parts) > 2 and parts[1] == "ui" else "shell"), None
    return top, None


def is_core(unit, room):
    if room is not None:
        return not unit.endswith("/ui")
    return unit in CORE_ORDER or unit == "shell" or unit in OTHER_CORE


def qt_roots(qt_include):
    return [qt_include] if qt_include else glob.glob("/usr/include/*/qt6") + ["/usr/include/qt6"]


def module_headers(qt_include, module, fallback):
    names = set()
    for root in qt_roots(qt_include):
        d = os.path.join(root, module)
        if os.path.isdir(d):
            names.update(os.listdir(d))
    return names or fallback


def widget_headers(qt_include):
    roots = qt_roots(qt_include)
    names, shared = set(), set()
    for root in roots:
        for module in WIDGET_MODULES + ["QtCore", "QtGui", "QtNetwork"]:
            d = os.path.join(root, module)
            if os.path.isdir(d):
                (names if module in WIDGET_MODULES else shared).update(os.listdir(d))
    # QtWidgets still carries a few forwarding headers of classes that moved to QtGui.
    return (names - shared) or FALLBACK_WIDGET_HEADERS


def matches(rel, pattern):
    return rel.startswith(pattern) if pattern.endswith("/") else fnmatch.fnmatch(rel, pattern) or rel == pattern


def target_matches(target, pattern):
    return target == pattern or target.startswith(pattern + "/")


def allowed(rel, unit, room, target):
    t_unit, t_room = unit_of(target)
    if unit == "app" or t_unit == unit:
        return True
    if room is not None:
        if t_room == room:
            return unit.endswith("/ui") or not t_unit.endswith("/ui")
        if t_room is None:
            ok = t_unit in SHELL_CORE or (unit.endswith("/ui") and (t_unit in ("toolkit", "widgets/common") or target in ROOM_UI_FILES))
            if ok:
                return True
    elif t_unit in LAYERS.get(unit, []) or target in LAYERS.get(unit, []):
        return True
    for source, dest in ROOM_EDGES:
        # Another room's widgets only where a widget folder declares them by name.
        ui_edge = source.endswith("/ui/") and "/ui/" in dest
        if matches(rel, source) and target_matches(target, dest) and not (t_room and t_unit.endswith("/ui") and not ui_edge):
            return True
    return False


def check(root, qt_include=None):
    findings = []
    widgets = widget_headers(qt_include)
    media = module_headers(qt_include, MEDIA_MODULE, FALLBACK_MEDIA_HEADERS)
    pdf = module_headers(qt_include, PDF_MODULE, FALLBACK_PDF_HEADERS)
    net = module_headers(qt_include, NET_MODULE, FALLBACK_NET_HEADERS) | QCORO_NET_HEADERS
    speech = module_headers(qt_include, SPEECH_MODULE, FALLBACK_SPEECH_HEADERS)
    for dirpath, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            unit, room = unit_of(rel)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                kind, target = m.group(1), m.group(2)
                if kind == "<":
                    header = target.split("/")[0] if "/" in target else target
                    if is_core(unit, room) and (header in WIDGET_MODULES or target in widgets):
                        findings.append(f"{rel}:{line}: core code includes the widget header <{target}>")
                    if unit != "media" and (header == MEDIA_MODULE or target in media):
                        findings.append(f"{rel}:{line}: only the media module includes Qt Multimedia's <{target}>")
                    if unit != "pdf" and (header == PDF_MODULE or target in pdf):
                        findings.append(f"{rel}:{line}: only the PDF module includes Qt PDF's <{target}>")
                    if unit != "net" and (header == NET_MODULE or target in net):
                        findings.append(f"{rel}:{line}: only the network module includes Qt Network's <{target}>")
                    if unit != "net" and "/" in target and header in HTTP_LIBRARY_FOLDERS:
                        findings.append(f"{rel}:{line}: only the network module includes the HTTP library's <{target}>")
                    if unit != "speech" and (header == SPEECH_MODULE or target in speech):
                        findings.append(f"{rel}:{line}: only the speech module includes Qt TextToSpeech's <{target}>")
                    if unit != "graph" and header == GRAPH_LIBRARY:
                        findings.append(f"{rel}:{line}: only the graph module includes Graphviz's <{target}>")
                    continue
                if "/" not in target:
                    continue  # a generated file of the same folder (moc)
                if not allowed(rel, unit, room, target):
                    findings.append(f"{rel}:{line}: {unit} may not include {target}")
    return findings


def main(argv):
    qt_include = None
    args = list(argv)
    if args[:1] == ["--qt-include"]:
        qt_include = args[1]
        args = args[2:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    findings = check(os.path.normpath(root), qt_include)
    for line in findings:
        print(line)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
