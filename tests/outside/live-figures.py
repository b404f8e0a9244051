#!/usr/bin/env python3
"""The figures of a run of tests/app/plays-an-outside-instrument-live, from the folder that it wrote:

    live-figures.py FOLDER

The note tap's log says what the host gave the instrument and what the instrument played: a note-on counts as heard
when the output's peak in the 0.4 s after it (up to the next note-on) is over -70 dBFS and 12 dB over the 30 ms
before it, and a note-off ends its note when the output falls under -70 dBFS before the next note-on. The recording
of the sound device's output is held against both: its onsets are counted in each step's time.
"""
import array, bisect, collections, glob, math, os, re, statistics, sys, wave
CHUNK = 32

def db(x): return 20 * math.log10(x) if x > 0 else -200.0

class Tap:
    def __init__(self, path):
        recs = collections.defaultdict(list)
        for line in open(path):
            p = line.split()
            if len(p) < 9: continue
            recs[p[1]].append(p)
        self.instances = {k: sum(1 for r in v if r[0] == 'B') for k, v in recs.items()}
        key = max(recs, key=lambda k: self.instances[k])
        self.blocks, self.events, self.params = [], [], []
        self.cstart, self.cpeak = [], []
        for p in recs[key]:
            kind, ns, frame, off, pitch = p[0], int(p[2]), int(p[3]), int(p[4]), int(p[5])
            if kind == 'B':
                self.blocks.append((ns, frame, off))
                chunks = [float(x) for x in p[9].split(',')] if len(p) > 9 else [float(p[8])]
                for i, c in enumerate(chunks):
                    self.cstart.append(frame + i * CHUNK); self.cpeak.append(c)
            elif kind in 'NFD':
                # D: an event that the tap withheld from the instrument (TAP_DROP); its type is in the channel field
                on = kind == 'N' or (kind == 'D' and p[7] == '0')
                self.events.append(dict(kind='on' if on else 'off', ns=ns, block=frame, off=off, at=frame + off,
                                        pitch=pitch, vel=float(p[6]), edge=off > 0 and off % 16 == 0, withheld=kind == 'D'))
            elif kind == 'P':
                self.params.append((ns, pitch))
            else:
                self.events.append(dict(kind='other', ns=ns, block=frame, off=off, at=frame + off, pitch=pitch, edge=False))

    def peak(self, f0, f1):
        """Largest chunk peak of the chunks that start in [f0, f1)."""
        i = bisect.bisect_left(self.cstart, f0)
        j = bisect.bisect_left(self.cstart, f1)
        return max(self.cpeak[i:j], default=0.0)

    def first_quiet(self, i, j, frames):
        """The first chunk from i on, before j, where the output stays under -70 dBFS for the given frames."""
        start = None
        for m in range(i, j):
            if db(self.cpeak[m]) < -70:
                if start is None:
                    start = m
                if self.cstart[m] + CHUNK - self.cstart[start] >= frames:
                    return start
            else:
                start = None
        return None

    def judge(self, rate, start_ns=0, end_ns=None):
        evs = [e for e in self.events if e['kind'] in ('on', 'off') and e['ns'] >= start_ns and (end_ns is None or e['ns'] <= end_ns)]
        ons = sorted(e['at'] for e in self.events if e['kind'] == 'on')
        # a note-off ends a note when its key was struck since that key's last note-off; the others are the
        # program's silencing of keys that have ended already
        struck = set()
        for e in self.events:
            if e['kind'] == 'on':
                struck.add(e['pitch'])
            elif e['kind'] == 'off':
                e['ends_note'] = e['pitch'] in struck
                if not e.get('withheld'):
                    struck.discard(e['pitch'])
        for e in evs:
            a = e['at']
            k = bisect.bisect_right(ons, a)
            next_on = ons[k] if k < len(ons) else a + int(10 * rate)
            if e['kind'] == 'on':
                before = self.peak(a - int(0.03 * rate) - CHUNK, a - CHUNK)
                after = self.peak(a - CHUNK + 1, min(a + int(0.4 * rate), max(next_on, a + CHUNK)))
                e['before'], e['after'] = db(before), db(after)
                e['heard'] = db(after) > -70 and db(after) > db(before) + 12
            else:
                # how long the sound lasts after the note-off: until the output stays under -70 dB for 50 ms, before
                # the next note-on (None: still sounding then), and whatever came after it
                i = bisect.bisect_left(self.cstart, a)
                j = bisect.bisect_left(self.cstart, next_on)
                quiet = self.first_quiet(i, len(self.cstart), int(0.05 * rate))
                e['ring'] = (self.cstart[quiet] - a) / rate if quiet is not None and quiet < j else None
                e['silent_after'] = (self.cstart[quiet] - a) / rate if quiet is not None else None
                e['gap'] = (next_on - a) / rate
        return evs


out = sys.argv[1]
RATE = 44100.0


def marks():
    m = {}
    for line in open(os.path.join(out, 'marks')):
        p = line.split(None, 1)
        if p[0].isdigit():
            m[p[1].strip()] = int(p[0])
        else:
            m[line.strip()] = None
    return m


def onsets(path, t0_ns):
    """Onsets in the recording: the 1 ms envelope rises over -50 dBFS after 20 ms under -65 dBFS (a chunk between the two leaves the count). Returns
    monotonic times in ns, taking the recording to start at t0_ns."""
    w = wave.open(path)
    rate = w.getframerate()
    data = array.array('h', w.readframes(w.getnframes()))
    step = rate // 1000
    on, off = 32768 * 10 ** (-50 / 20), 32768 * 10 ** (-65 / 20)
    quiet = 1000
    found = []
    for i in range(0, len(data) - step, step):
        chunk = data[i:i + step]
        peak = max(max(chunk), -min(chunk))
        if peak > on and quiet >= 20:
            found.append(t0_ns + int(i / rate * 1e9))
        if peak < off:
            quiet += 1
        elif peak > on:
            quiet = 0
    return found, len(data) / rate


def count_in(times, a, b):
    return bisect.bisect_left(times, b) - bisect.bisect_left(times, a)


m = marks()
taps = sorted(glob.glob(os.path.join(out, 'note-tap.*')), key=os.path.getsize)
tap = Tap(taps[-1])
rate = RATE

def block_clock(start_ns=None, end_ns=None):
    """A least-squares line through (frame, ns) of the instrument's blocks, within a time if given (a stall
    breaks the line): the time of a frame, the rate, and the blocks' distances from the line in ms."""
    blocks = [b for b in tap.blocks if (start_ns is None or b[0] >= start_ns) and (end_ns is None or b[0] <= end_ns)]
    xs, ys = [b[1] for b in blocks], [b[0] for b in blocks]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return (lambda f: my + (f - mx) * slope), 1e9 / slope, [(y - (my + (x - mx) * slope)) / 1e6 for x, y in zip(xs, ys)]


frame_ns, rate, _ = block_clock()
block_sizes = sorted(set(b[2] for b in tap.blocks))
print('instrument blocks: %d, sizes %s, device rate from the block clock %.1f Hz' % (len(tap.blocks), block_sizes[:6], rate))
rate = min((44100.0, 48000.0, 96000.0), key=lambda r: abs(r - rate))
evs = tap.judge(rate)
all_evs = [e for e in evs if e['kind'] in ('on', 'off')]
print('note events the program sent: %d, of them on a non-zero multiple of 16 frames: %d (%.1f %%)' % (
    len(all_evs), sum(e['edge'] for e in all_evs), 100.0 * sum(e['edge'] for e in all_evs) / max(1, len(all_evs))))
params = {}
for ns, pid in tap.params:
    params[pid] = params.get(pid, 0) + 1
withheld = [e for e in all_evs if e.get('withheld')]
if withheld:
    print('withheld by the note tap (NOTE_TAP_DROP): %d note-ons, %d note-offs' % (
        sum(e['kind'] == 'on' for e in withheld), sum(e['kind'] == 'off' for e in withheld)))
print('parameter changes given to the instrument, by parameter id:', dict(sorted(params.items())) or 'none')
ons = [e for e in evs if e['kind'] == 'on']
print('note-ons: %d; heard %d; on an edge %d, of them heard %d; off the edges %d, of them silent %d' % (
    len(ons), sum(e['heard'] for e in ons), sum(e['edge'] for e in ons), sum(e['heard'] for e in ons if e['edge']),
    sum(not e['edge'] for e in ons), sum(not e['heard'] for e in ons if not e['edge'])))
offs = [e for e in evs if e['kind'] == 'off' and e['ends_note']]
extra_offs = sum(1 for e in evs if e['kind'] == 'off' and not e['ends_note'])
if extra_offs:
    print('note-offs for keys that had ended already (silencing): %d; the figures of note-offs below leave them out' % extra_offs)
def ring_text(group):
    rings = [e['ring'] for e in group if e['ring'] is not None]
    still = sum(1 for e in group if e['ring'] is None)
    if not group:
        return 'none'
    return '%d, sound under -70 dB after median %.3f s, max %.3f s; still sounding at the next note-on: %d' % (
        len(group), statistics.median(rings) if rings else float('nan'), max(rings) if rings else float('nan'), still)
print('note-offs off the edges: ' + ring_text([e for e in offs if not e['edge']]))
print('note-offs on an edge:    ' + ring_text([e for e in offs if e['edge']]))

t0 = m.get('recording')
heard_times, seconds = onsets(os.path.join(out, 'output.wav'), t0) if os.path.exists(os.path.join(out, 'output.wav')) else ([], 0)
print('recording: %.1f s, %d onsets in all' % (seconds, len(heard_times)))


def section(title, a, b):
    if a is None or b is None:
        return
    s_ons = [e for e in ons if a <= e['ns'] <= b]
    s_offs = [e for e in offs if a <= e['ns'] <= b]
    print()
    print('== %s (%.1f s)' % (title, (b - a) / 1e9))
    print('strikes sent %d, heard by the instrument\'s output %d, onsets in the recording %d; note-ons on an edge %d, silent ones %s' % (
        len(s_ons), sum(e['heard'] for e in s_ons), count_in(heard_times, a, b + int(0.5e9)), sum(e['edge'] for e in s_ons),
        ', '.join('%d@%d' % (e['pitch'], e['off']) for e in s_ons if not e['heard']) or 'none'))
    for e in s_offs:
        if e.get('withheld'):
            later = [p for p in tap.params if p[0] > e['ns'] and (e['silent_after'] is None or p[0] < e['ns'] + e['silent_after'] * 1e9)]
            print('withheld note-off %d@%d: the output %s; parameter changes meanwhile: %d' % (
                e['pitch'], e['off'], 'never fell silent after it' if e['silent_after'] is None
                else 'fell silent %.2f s after it' % e['silent_after'], len(later)))
    long_offs = [e for e in s_offs if e['ring'] is None or e['ring'] > 0.3]
    print('note-offs on an edge %d (%s); notes sounding > 0.3 s after their note-off %d (%s)' % (
        sum(e['edge'] for e in s_offs), ', '.join('%d@%d' % (e['pitch'], e['off']) for e in s_offs if e['edge']) or 'none',
        len(long_offs), ', '.join('%d@%d:%s' % (e['pitch'], e['off'], 'on' if e['ring'] is None else '%.1fs' % e['ring']) for e in long_offs) or 'none'))
    return s_ons


# the scans
scan_texts = {}
if os.path.exists(os.path.join(out, 'scans')):
    cur = None
    for line in open(os.path.join(out, 'scans')):
        r = re.match(r'== scan (\d+)', line)
        if r:
            cur = int(r.group(1)); scan_texts[cur] = ''
        elif cur:
            scan_texts[cur] += line
runs = sorted(int(k.split()[1]) for k in m if k.startswith('scan ') and k.endswith(' start'))
if runs:
    print()
    print('== key-range scans')
    total = dict(sent=0, heard=0, rec=0, edge=0, tested=0, silent_claims=0)
    for r in runs:
        a, b = m['scan %d start' % r], m.get('scan %d end' % r)
        s_ons = [e for e in ons if a <= e['ns'] <= b]
        text = scan_texts.get(r, '')
        tested = re.search(r'Keys tested: (\d+)', text)
        rng = re.search(r'\(MIDI (\d+)-(\d+)', text)
        silent = 'silent keys inside' in text
        rec = count_in(heard_times, a, b)
        print('scan %2d: strikes sent %3d, heard (instrument output) %3d, onsets in the recording %3d, on an edge %2d, keys tested (dialog) %s, range %s%s' % (
            r, len(s_ons), sum(e['heard'] for e in s_ons), rec, sum(e['edge'] for e in s_ons),
            tested.group(1) if tested else '?', '%s-%s' % rng.groups() if rng else '?', ', CLAIMS SILENT KEYS INSIDE' if silent else ''))
        total['sent'] += len(s_ons); total['heard'] += sum(e['heard'] for e in s_ons); total['rec'] += rec
        total['edge'] += sum(e['edge'] for e in s_ons); total['tested'] += int(tested.group(1)) if tested else 0
        total['silent_claims'] += silent
    print('all scans: strikes sent %(sent)d, heard %(heard)d, onsets in the recording %(rec)d, on an edge %(edge)d, keys tested %(tested)d, runs claiming silent keys %(silent_claims)d' % total)

# the on-screen keys
if os.path.exists(os.path.join(out, 'presses')) and m.get('keys start'):
    downs = [int(l.split()[0]) for l in open(os.path.join(out, 'presses')) if l.split()[1] == 'down']
    ups = [int(l.split()[0]) for l in open(os.path.join(out, 'presses')) if l.split()[1] == 'up']
    s_ons = [e for e in ons if m['keys start'] <= e['ns'] <= m['keys end']]
    print()
    print('== on-screen key C4: %d presses, %d note-ons given to the instrument, %d heard' % (len(downs), len(s_ons), sum(e['heard'] for e in s_ons)))
    frame_ns, _, distances = block_clock(m['keys start'], m['keys end'])
    lat, offs_in_block, rec_lat = [], [], []
    for d in downs:
        cand = [e for e in s_ons if e['ns'] >= d]
        if not cand:
            continue
        e = cand[0]
        lat.append((frame_ns(e['at']) - d) / 1e6)
        offs_in_block.append(e['off'])
        k = bisect.bisect_left(heard_times, d)
        if k < len(heard_times):
            rec_lat.append((heard_times[k] - d) / 1e6)
    if lat:
        print('event offsets in the block: %s' % offs_in_block)
        print('press to the note\'s place in the instrument\'s output: median %.1f ms, spread (max - min) %.1f ms, sd %.1f ms' % (
            statistics.median(lat), max(lat) - min(lat), statistics.pstdev(lat)))
        print('block-clock jitter itself (blocks\' start against the fitted line): sd %.1f ms' % (
            statistics.pstdev(distances)))
    if rec_lat:
        print('press to the onset in the recording: median %.1f ms, spread %.1f ms, sd %.1f ms (onsets found %d)' % (
            statistics.median(rec_lat), max(rec_lat) - min(rec_lat), statistics.pstdev(rec_lat), len(rec_lat)))
        di = [b - a for a, b in zip(downs, downs[1:])]
        hi = []
        for a, b in zip(downs, downs[1:]):
            ka, kb = bisect.bisect_left(heard_times, a), bisect.bisect_left(heard_times, b)
            if ka < len(heard_times) and kb < len(heard_times):
                hi.append(((heard_times[kb] - heard_times[ka]) - (b - a)) / 1e6)
        if hi:
            print('interval between presses against interval between recorded onsets: sd %.1f ms, max |diff| %.1f ms' % (
                statistics.pstdev(hi), max(abs(x) for x in hi)))

# the stalls
stalls = sorted((k.split()[1] for k in m if k.startswith('stall ') and k.endswith(' start')), key=float)
if stalls:
    print()
    print('== stalls of the sound device: C4 held before, let go in the stall, D4 pressed and let go in it')
    block_ns = [b[0] for b in tap.blocks]
    for n, length in enumerate(stalls):
        a, b = m['stall %s start' % length], m['stall %s end' % length]
        until = m['stall %s start' % stalls[n + 1]] if n + 1 < len(stalls) else None
        # the first block after the stall, the first one that follows a gap; the device works ahead of the clock,
        # so the last block before the gap may come before the mark of the stall's start
        k = max(0, bisect.bisect_left(block_ns, a) - 8)
        while k + 1 < len(block_ns) and block_ns[k + 1] - block_ns[k] < 0.2e9:
            k += 1
        resumed = tap.blocks[k + 1][1] if k + 1 < len(tap.blocks) else None
        got = [e for e in evs if a - 1e9 <= e['ns'] <= b + 1.5e9]
        text = ', '.join('%s %d at %d%s' % (e['kind'], e['pitch'], e['at'] - (resumed or 0), ' (withheld)' if e.get('withheld') else '')
                         for e in got)
        c4_off = any(e['kind'] == 'off' and e['pitch'] == 60 and e['ns'] >= a for e in got)
        d4 = [e for e in got if e['pitch'] == 62]
        same_frame = len(d4) >= 2 and d4[0]['at'] == d4[-1]['at']
        quiet = None
        if resumed is not None:
            i = bisect.bisect_left(tap.cstart, resumed)
            k_until = bisect.bisect_left(block_ns, until) if until else len(tap.blocks)
            j = bisect.bisect_left(tap.cstart, tap.blocks[k_until][1]) if k_until < len(tap.blocks) else len(tap.cstart)
            q = tap.first_quiet(i, j, int(0.05 * rate))
            quiet = (tap.cstart[q] - resumed) / rate if q is not None else None
        print('stall %s s: events given (frames from the first block after it): %s' % (length, text or 'none'))
        print('   C4 note-off %s; D4 %s; the output %s' % (
            'reached the instrument' if c4_off else 'LOST',
            'on one frame with its note-off' if same_frame else ('%d event(s)' % len(d4)),
            'fell silent %.2f s after the stall' % quiet if quiet is not None
            else 'NEVER fell silent after the stall (%s)' % ('up to the next stall' if until else 'up to the end')))

# the capture
if m.get('capture start'):
    s_ons = section('live capture of the default plan', m['capture start'], m['capture end'])
    for line in open(os.path.join(out, 'marks')):
        if line.startswith('capture seconds'):
            print('capture took %s s (from Record to the last take)' % line.split()[2])
    takes = [l.split() for l in open(os.path.join(out, 'takes'))] if os.path.exists(os.path.join(out, 'takes')) else []
    durations = sorted(float(t[0]) for t in takes)
    if durations:
        print('takes saved %d; length median %.2f s, max %.2f s; over 4 s: %s' % (
            len(durations), statistics.median(durations), durations[-1],
            ', '.join('%s %.1fs' % (t[1], float(t[0])) for t in takes if float(t[0]) > 4.0) or 'none'))
    if os.path.exists(os.path.join(out, 'originals')):
        orig = [l.split() for l in open(os.path.join(out, 'originals'))]
        print('raw takes: %d; over 4 s: %s' % (len(orig), ', '.join('%s %.1fs' % (t[1], float(t[0])) for t in orig if float(t[0]) > 4.0) or 'none'))
    failed = [l.strip() for l in open(os.path.join(out, 'capture.log')) if 'take FAILED' in l] if os.path.exists(os.path.join(out, 'capture.log')) else []
    print('takes refused: %d' % len(failed))
    for f in failed:
        print('  ' + f[f.index('[capture]'):])
