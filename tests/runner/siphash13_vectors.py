#!/usr/bin/env python3
"""Independent SipHash-1-3 (keys 0) and the run order it gives, written from the
reference description of SipHash (Aumasson and Bernstein): c compression rounds
per 8-byte block, d finalisation rounds. Checked here against the published
SipHash-2-4 test vectors, then used with c=1, d=3 to print the fixed vectors in
selection_test.cpp. Run: python3 siphash13_vectors.py"""
import struct

MASK = (1 << 64) - 1


def rotl(x, b):
    return ((x << b) | (x >> (64 - b))) & MASK


def sip_round(v):
    v0, v1, v2, v3 = v
    v0 = (v0 + v1) & MASK; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32)
    v2 = (v2 + v3) & MASK; v3 = rotl(v3, 16); v3 ^= v2
    v0 = (v0 + v3) & MASK; v3 = rotl(v3, 21); v3 ^= v0
    v2 = (v2 + v1) & MASK; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32)
    return [v0, v1, v2, v3]


def siphash(message, k0=0, k1=0, c=1, d=3):
    v = [k0 ^ 0x736F6D6570736575, k1 ^ 0x646F72616E646F6D,
         k0 ^ 0x6C7967656E657261, k1 ^ 0x7465646279746573]
    whole = len(message) - len(message) % 8
    for i in range(0, whole, 8):
        m = struct.unpack('<Q', message[i:i + 8])[0]
        v[3] ^= m
        for _ in range(c):
            v = sip_round(v)
        v[0] ^= m
    last = int.from_bytes(message[whole:], 'little') | ((len(message) & 0xFF) << 56)
    v[3] ^= last
    for _ in range(c):
        v = sip_round(v)
    v[0] ^= last
    v[2] ^= 0xFF
    for _ in range(d):
        v = sip_round(v)
    return v[0] ^ v[1] ^ v[2] ^ v[3]


def u64(x):
    return struct.pack('<Q', x)


def shuffled_order(names, seed):
    data = u64(len(names))
    for name in names:
        data += u64(2) + name.encode() + b'\xff' + u64(0)
    n = siphash(data)
    order = list(range(len(names)))
    state = seed
    for i in range(len(order)):
        state = siphash(u64(state) + u64(n))
        j = i + state % (len(order) - i)
        order[i], order[j] = order[j], order[i]
    return order


# The published SipHash-2-4 vectors: key 00..0f, messages 00, 00 01, ...
KEY0 = int.from_bytes(bytes(range(8)), 'little')
KEY1 = int.from_bytes(bytes(range(8, 16)), 'little')
assert siphash(b'', KEY0, KEY1, 2, 4) == 0x726FDB47DD0E0E31
assert siphash(bytes(range(15)), KEY0, KEY1, 2, 4) == 0xA129CA6149BE45E5

if __name__ == '__main__':
    for text in [b'', b'a', b'abcdefg', b'abcdefgh', b'scenario runner shuffle']:
        print('hash', text, hex(siphash(text)))
    FOUR = ['coexists_with_orrelum_reorientation_on_clear', 'emits_auto_pick_on_clean_startup',
            'rejects_mendrel_wrapper_agent_type', 'rejects_silently_when_handoff_child']
    TEN = ['case_%d' % i for i in range(10)]
    for names, seed in [(FOUR, 0), (FOUR, 1), (FOUR, 42), (FOUR, 2**64 - 1), (FOUR[1:], 42),
                        (TEN, 7), (TEN, 123456789), (['only'], 5), ([], 5)]:
        print('order', len(names), seed, shuffled_order(names, seed))
