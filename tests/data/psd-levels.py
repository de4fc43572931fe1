#!/usr/bin/python3
# Writes psd-levels.txt: the level paths the layered-import dialog should give for each layered
# fixture in each load mode, worked out from python3-psd-tools' reading of the same files.
# Layer ids are the records' positions in the file, bottom first, from 1 (group end markers
# included); a line is "file mode path [frame paths...]", paths relative to the file's folder.
from psd_tools import PSDImage
from psd_tools.constants import BlendMode

# ImageMagick 6 writes the blend key "norm" byte-swapped; psd-tools refuses it otherwise.
BlendMode._missing_ = classmethod(lambda cls, v: cls.NORMAL if v == b'mron' else None)

out = []
# The zip files with prediction are left out: psd-tools 1.9 cannot read their layer blocks.
FILES = ['psd-16bit.psd', 'psd-flat-rgba.psd', 'psd-gray.psd', 'psd-groups.psd',
         'psd-layers-raw.psd', 'psd-layers-rle.psd', 'psd-layers-zip.psd', 'psd-matted.psd']
for f in FILES:
    psd = PSDImage.open(f)
    info = psd._record.layer_and_mask_information.layer_info
    records = info.layer_records if info else []
    ids = {id(r): i + 1 for i, r in enumerate(records)}
    layers = sorted(psd.descendants(), key=lambda l: ids[id(l._record)])
    rid = lambda l: ids[id(l._record)]
    stem = f[:-4]
    out.append(f'{f} 0 {stem}.psd')
    pixels = [l for l in layers if l.kind != 'group']
    for mode in (1, 2):
        for l in pixels or [None]:
            out.append(f'{f} {mode} {stem}#{rid(l)}.psd' if l else f'{f} {mode} {stem}.psd')
    top = [l for l in layers if l.parent is psd]
    for l in top or [None]:
        if l is None:
            out.append(f'{f} 3 {stem}#group.psd')
            continue
        frames = [d for d in l.descendants() if d.kind != 'group'] if l.kind == 'group' else [l]
        frames.sort(key=rid)
        line = f'{f} 3 {stem}#{rid(l)}#group.psd'
        if l.kind == 'group':
            line += ' group ' + ' '.join(f'{stem}#{rid(d)}.psd' for d in frames)
        out.append(line)
open('psd-levels.txt', 'w').write('\n'.join(out) + '\n')
