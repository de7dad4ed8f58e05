"""What a screen reader hears of the editor, through the real AT-SPI bus:
run by atspi_check.sh once the editor's window is up. Drives the keys with
xdotool, as a keyboard would, and counts the events a screen reader gets."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    print(('ok   ' if condition else 'FAIL ') + what)
    if not condition:
        failures.append(what)


def find_application(name):
    for _ in range(100):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and name in (application.name or ''):
                return application
        time.sleep(0.1)
    return None


def walk(node, found, depth=0):
    found.append(node)
    if depth < 14:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, found, depth + 1)
    return found


events = []
loop = GLib.MainLoop()


def heard(event):
    try:
        source = event.source
        events.append((event.type, source.name if source else None, source.getRoleName() if source else None))
    except GLib.GError:
        # An object gone by the time it is asked about, such as a closed cell editor.
        events.append((event.type, None, None))


def pump(seconds):
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


def press(*keys):
    """Each key as a keyboard gives it, then what it makes heard."""
    events.clear()
    subprocess.run(['xdotool', 'key', '--delay', '80'] + list(keys), check=True)
    pump(1.0)
    return list(events)


def typed(text):
    events.clear()
    subprocess.run(['xdotool', 'type', '--delay', '60', text], check=True)
    pump(1.0)


def described(heard_events, name='Pályatérkép'):
    return [e for e in heard_events if e[0] == 'object:property-change:accessible-description' and e[1] == name]


application = find_application('terkepszerkeszto')
if application is None:
    print('FAIL the editor never reached the accessibility bus')
    sys.exit(1)
for kind in ('object:property-change:accessible-description', 'object:property-change:accessible-name',
             'object:state-changed:focused'):
    pyatspi.Registry.registerEventListener(heard, kind)
pump(0.5)

nodes = walk(application, [])
maps = [n for n in nodes if n.name == 'Pályatérkép']
check(len(maps) == 1, 'the map is in the tree once')
themap = maps[0]
check(themap.getRoleName() == 'canvas', 'the map is a canvas (%s)' % themap.getRoleName())
for keys in ('Nyilak: 1 cm', 'Shift+nyilak: 10 cm', 'Enter vagy Szóköz: szikla', 'Shift+F10 vagy Menü: e-kocka',
             'Alt+nyilak: a kijelölt objektum áthelyezése 1 cm-rel'):
    check(keys in themap.description, 'the description names "%s"' % keys)

# The table has the keys at the start: Enter opens its first cell.
got = press('Return')
focused = [e for e in got if e[0] == 'object:state-changed:focused']
check(any(e[1] == '1. sor, Objektum' for e in focused), 'the cell editor is named by its row and column: %s' % focused)
typed('szikla 1')
got = press('Return')
focused = [e for e in got if e[0] == 'object:state-changed:focused']
check(bool(focused) and focused[-1][1:] == ('szikla 1', 'table cell'),
      'after Enter the focus is told on the cell: %s' % focused)
got = press('Right', 'Return')
check(('object:state-changed:focused', 'szikla 1, X', 'text') in got, 'the next editor is named "szikla 1, X"')
# The rest of a whole row, so that the map can read it.
for column in range(3):
    typed('5')
    press('Return', 'Right', 'Return')
press('Escape')
got = press('ctrl+z')
cells = [e for e in got if e[0] == 'object:property-change:accessible-name' and e[2] == 'table cell']
check(len(cells) == 1, 'an undone cell is told once: %s' % cells)
got = press('ctrl+y')
cells = [e for e in got if e[0] == 'object:property-change:accessible-name' and e[2] == 'table cell']
check(len(cells) == 1 and cells[0][1] == '5', 'a redone cell is told once, with its text: %s' % cells)

# Tab round to the map.
reached = False
for _ in range(10):
    got = press('Tab')
    if ('object:state-changed:focused', 'Pályatérkép', 'canvas') in got:
        reached = True
        break
check(reached, 'Tab reaches the map')
if not reached:
    for node in walk(application, []):
        if node.getRoleName() in ('dialog', 'alert'):
            print('     open:', node.getRoleName(), node.name)
got = press('Right')
check(len(described(got)) == 1, 'one arrow key, one description change (%d)' % len(described(got)))
got = press('shift+F10')
check(len(described(got)) == 1, 'a placement, one description change (%d)' % len(described(got)))
check(themap.description.startswith('e-kocka 1 hozzáadva: X 401, Y 400.'),
      'the placement is told: %s' % themap.description[:60])
got = press('ctrl+z')
check(len(described(got)) == 1, 'an undo, one description change (%d)' % len(described(got)))
check(themap.description.startswith('Visszavonva: e-kocka 1.'), 'the undo is told: %s' % themap.description[:60])
check('Y 400, Marsi homok.' in themap.description, 'the cursor no longer names the removed e-cube')
# The table's current row, szikla 1, drawn since the placement: framed, and moved by Alt+Right.
check('Kijelölve: szikla 1, X 5, Y 5' in themap.description, 'the framed object is named: %s' % themap.description)
got = press('alt+Right')
check(len(described(got)) == 1, 'a move, one description change (%d)' % len(described(got)))
check(themap.description.startswith('szikla 1 áthelyezve: X 6, Y 5.'), 'the move is told: %s' % themap.description[:60])
check('Kijelölve: szikla 1, X 6, Y 5' in themap.description, 'the frame went with it: %s' % themap.description)

print('%d failed' % len(failures))
sys.exit(1 if failures else 0)
